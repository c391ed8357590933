# cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<a.js;b.js;...> -P embed_scripts.cmake
# Writes one std::string_view constant per script, named after its file
# (command_channel.js -> tidra::script_sources::command_channel).
set(_delimiter "tidra_js")
set(_body "// Generated from shell/core/scripts/*.js; do not edit.\n#include \"core/scripts/script_sources.hpp\"\n\nnamespace tidra::script_sources {\n")
foreach(_script IN LISTS SCRIPTS)
  get_filename_component(_name "${_script}" NAME_WE)
  file(READ "${_script}" _text)
  string(FIND "${_text}" ")${_delimiter}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_script} contains the raw-string delimiter")
  endif()
  string(APPEND _body "const std::string_view ${_name} = R\"${_delimiter}(${_text})${_delimiter}\";\n")
endforeach()
string(APPEND _body "}  // namespace tidra::script_sources\n")
file(WRITE "${OUTPUT}.tmp" "${_body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
