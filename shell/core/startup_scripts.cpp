#include "core/startup_scripts.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "contract/shell_page.hpp"
#include "core/scripts/script_sources.hpp"

namespace tidra {
namespace {

// A JavaScript string literal for `text` (JSON string syntax is valid JS).
std::string js_string(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

std::string fill(std::string_view source, std::string_view placeholder, std::string_view value) {
  std::string out;
  out.reserve(source.size() + value.size());
  std::size_t from = 0;
  for (std::size_t at = source.find(placeholder); at != std::string_view::npos; at = source.find(placeholder, from)) {
    out.append(source.substr(from, at - from));
    out.append(value);
    from = at + placeholder.size();
  }
  out.append(source.substr(from));
  return out;
}

}  // namespace

std::vector<StartupScript> startup_scripts(const StartupScriptInputs& inputs) {
  std::vector<StartupScript> scripts;
  scripts.push_back({"marker", std::string(script_sources::marker)});
  scripts.push_back(
      {"command-channel", fill(fill(script_sources::command_channel, "@INVOKE_KEY@", js_string(inputs.invoke_key)),
                               "@HANDLER_NAME@", js_string(contract::message_handlers::kCommands))});
  scripts.push_back(
      {"window-metadata", fill(fill(script_sources::window_metadata, "@WINDOW_LABEL@", js_string(inputs.window_label)),
                               "@WEBVIEW_LABEL@", js_string(inputs.webview_label))});
  // The prototype freeze would lead the core script; the settings never ask for it.
  scripts.push_back({"core", std::string(script_sources::core)});
  std::string window_drag =
      fill(script_sources::window_drag, "@DRAG_ATTRIBUTE@", js_string(contract::attributes::kDragRegion));
  window_drag = fill(window_drag, "@START_DRAGGING@", js_string(contract::commands::kStartDragging));
  window_drag = fill(window_drag, "@TOGGLE_MAXIMIZE@", js_string(contract::commands::kToggleMaximize));
  scripts.push_back({"window-drag", std::move(window_drag)});
  scripts.push_back({"drops", fill(script_sources::drops, "@DROP_INSERT_FUNCTION@", js_string(kDropInsertFunction))});
  // zoom_hotkeys: this program ships no page-zoom key script; the setting is off.
  return scripts;
}

}  // namespace tidra
