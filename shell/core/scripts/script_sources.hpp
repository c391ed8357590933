// The start-up scripts' sources as compiled in (generated from the .js files
// beside this header). Placeholders of the form @NAME@ are filled in by
// startup_scripts().
#pragma once

#include <string_view>

namespace tidra::script_sources {

extern const std::string_view marker;
extern const std::string_view command_channel;
extern const std::string_view window_metadata;
extern const std::string_view core;
extern const std::string_view window_drag;
extern const std::string_view drops;

}  // namespace tidra::script_sources
