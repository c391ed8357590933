# The page build, driven from CMake.
#
# 1. npm ci in page/ from the committed lockfile, only when node_modules is
#    missing or does not match package-lock.json (npm-ci-if-needed.mjs),
#    because other work uses page/node_modules live.
# 2. The Vite production build (tsc, then vite build) into
#    ${CMAKE_BINARY_DIR}/page-dist, rerun whenever a page source changes.
#    page/dist is left to page development.
# 3. For the builds WebKitWebDriver drives (tests, or TIDRA_WEBDRIVER), the
#    benchmark's page build as well (vite build --mode perf-marks) into
#    ${CMAKE_BINARY_DIR}/page-dist-marks: the same page with the benchmark's
#    timing marks built in. The shipped page (1.) has none.
#
# Result: target tidra_page, variable TIDRA_PAGE_DIST_DIR and the stamp file
# TIDRA_PAGE_STAMP that consumers (the asset packer) depend on; with the
# benchmark's build, target tidra_page_marks, TIDRA_PAGE_MARKS_DIST_DIR and
# TIDRA_PAGE_MARKS_STAMP.

find_program(TIDRA_NPM npm REQUIRED)
find_program(TIDRA_NODE node REQUIRED)

set(TIDRA_PAGE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/page")
set(TIDRA_PAGE_DIST_DIR "${CMAKE_BINARY_DIR}/page-dist" CACHE INTERNAL "Vite build output")
set(TIDRA_PAGE_STAMP "${CMAKE_BINARY_DIR}/page-dist.stamp" CACHE INTERNAL "Stamp of the Vite build")
set(_npm_ci_stamp "${CMAKE_BINARY_DIR}/page-npm-ci.stamp")

# Runs on every build but is cheap: the script compares node_modules with the
# lockfile and touches the stamp only when it installed.
add_custom_target(tidra_page_npm
  COMMAND "${TIDRA_NODE}" "${CMAKE_CURRENT_LIST_DIR}/npm-ci-if-needed.mjs"
          "${TIDRA_PAGE_SOURCE_DIR}" "${_npm_ci_stamp}"
  BYPRODUCTS "${_npm_ci_stamp}"
  COMMENT "Checking the page's npm packages against package-lock.json"
  VERBATIM)

# Every page source the build reads: the files at the top of page/ and
# everything below its source folders. node_modules, tests and build outputs
# are not sources (and globbing node_modules would make every configure slow).
set(_page_skip_dirs node_modules dist tests test-results playwright-report coverage)
file(GLOB _page_top CONFIGURE_DEPENDS LIST_DIRECTORIES true "${TIDRA_PAGE_SOURCE_DIR}/*")
set(_page_sources "")
foreach(entry IN LISTS _page_top)
  get_filename_component(_name "${entry}" NAME)
  if(IS_DIRECTORY "${entry}")
    if(NOT _name IN_LIST _page_skip_dirs AND NOT _name MATCHES "^\\.")
      file(GLOB_RECURSE _below CONFIGURE_DEPENDS "${entry}/*")
      list(APPEND _page_sources ${_below})
    endif()
  elseif(NOT _name MATCHES "^\\.")
    list(APPEND _page_sources "${entry}")
  endif()
endforeach()
list(FILTER _page_sources EXCLUDE REGEX "\\.test\\.tsx?$")
# The names shared with the shell are part of the page too.
list(APPEND _page_sources "${PROJECT_SOURCE_DIR}/contract/shell-page.json")

add_custom_command(
  OUTPUT "${TIDRA_PAGE_STAMP}"
  COMMAND "${TIDRA_NPM}" run --silent build -- --outDir "${TIDRA_PAGE_DIST_DIR}" --emptyOutDir
  COMMAND "${CMAKE_COMMAND}" -E touch "${TIDRA_PAGE_STAMP}"
  DEPENDS "${_npm_ci_stamp}" ${_page_sources}
  WORKING_DIRECTORY "${TIDRA_PAGE_SOURCE_DIR}"
  COMMENT "Building the page (tsc + vite build) into ${TIDRA_PAGE_DIST_DIR}"
  VERBATIM)

add_custom_target(tidra_page ALL DEPENDS "${TIDRA_PAGE_STAMP}")
add_dependencies(tidra_page tidra_page_npm)

if(BUILD_TESTING OR TIDRA_WEBDRIVER)
  set(TIDRA_PAGE_MARKS_DIST_DIR "${CMAKE_BINARY_DIR}/page-dist-marks")
  set(TIDRA_PAGE_MARKS_STAMP "${CMAKE_BINARY_DIR}/page-dist-marks.stamp")
  # The type check is the shipped build's; this one only bundles. It waits for
  # the shipped build so the two never bundle at once on a small machine.
  add_custom_command(
    OUTPUT "${TIDRA_PAGE_MARKS_STAMP}"
    COMMAND "${TIDRA_NPM}" run --silent build:perf-marks -- --outDir "${TIDRA_PAGE_MARKS_DIST_DIR}" --emptyOutDir
    COMMAND "${CMAKE_COMMAND}" -E touch "${TIDRA_PAGE_MARKS_STAMP}"
    DEPENDS "${TIDRA_PAGE_STAMP}" ${_page_sources}
    WORKING_DIRECTORY "${TIDRA_PAGE_SOURCE_DIR}"
    COMMENT "Building the page with the benchmark's marks into ${TIDRA_PAGE_MARKS_DIST_DIR}"
    VERBATIM)
  add_custom_target(tidra_page_marks ALL DEPENDS "${TIDRA_PAGE_MARKS_STAMP}")
  add_dependencies(tidra_page_marks tidra_page)
endif()
