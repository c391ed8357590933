# Read by cpack before it packages anything (CPACK_PROJECT_CONFIG_FILE):
# a build with a test or development switch on is never packaged.
if(CPACK_TIDRA_REFUSED_SWITCHES)
  string(REPLACE ";" ", " _switches "${CPACK_TIDRA_REFUSED_SWITCHES}")
  message(FATAL_ERROR "refusing to package a build with ${_switches} on: "
                      "packages never allow automation or load the development page")
endif()
