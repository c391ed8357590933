# The one place that sets the static checks of our C++ targets. Every C++
# target of ours calls tidra_enable_warnings(<target>): compiler warnings, and
# TIDRA_WERROR (on in the test preset and in scripts/setup.sh) turns them into
# errors. In the lint build (preset "lint", CMAKE_CXX_CLANG_TIDY set)
# clang-tidy runs with every compile; since an object is rebuilt only when its
# sources change, .clang-tidy is made a dependency of each, so that a change
# of the checks re-checks everything.
option(TIDRA_WERROR "Treat compiler warnings as errors" OFF)

function(tidra_enable_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${TIDRA_WERROR}>:-Werror>)
  if(CMAKE_CXX_CLANG_TIDY)
    get_target_property(_sources ${target} SOURCES)
    set_property(SOURCE ${_sources} APPEND PROPERTY OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/.clang-tidy")
  endif()
endfunction()

# Generated sources (packed assets, embedded icons) are data, not our code:
# clang-tidy skips their targets.
function(tidra_skip_clang_tidy target)
  set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "")
endfunction()
