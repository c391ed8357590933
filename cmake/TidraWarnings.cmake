# The one place that sets compiler warnings. Every C++ target of ours calls
# tidra_enable_warnings(<target>); TIDRA_WERROR (on in the test preset and in
# scripts/setup.sh) turns the warnings into errors.
option(TIDRA_WERROR "Treat compiler warnings as errors" OFF)

function(tidra_enable_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${TIDRA_WERROR}>:-Werror>)
endfunction()
