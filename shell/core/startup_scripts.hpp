// The scripts the shell injects into the main frame of every page before the
// page's own script runs, in the order they must run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tidra {

struct StartupScript {
  std::string_view name;  // for diagnostics only: "marker", "command-channel", ...
  std::string source;     // JavaScript
};

struct StartupScriptInputs {
  std::string_view invoke_key;     // this launch's key (generate_invoke_key)
  std::string_view window_label;   // "main"
  std::string_view webview_label;  // "main"
  bool zoom_hotkeys = false;       // WindowSettings::zoom_hotkeys; off in this program
};

// In order: marker, command channel (with the invoke key), window metadata,
// core (bridge pattern, dispatcher, callbacks, invoke, asset URLs, events),
// the built-in plug-ins (the window-drag script), the drop handling. Inject
// each one into the top frame of the app's own documents only, at document start. With zoom_hotkeys on, a page-zoom key
// script would follow; this program has none, so the flag adds nothing.
std::vector<StartupScript> startup_scripts(const StartupScriptInputs& inputs);

// The name under which the drop script offers the shell the typing of a
// dropped file's path (drop_insert_script in core/dropped_files).
inline constexpr std::string_view kDropInsertFunction = "__TIDRA_INSERT_DROPPED_TEXT__";

}  // namespace tidra
