/*
 * Builds the script that calls a page function, and parses the page's Edit menu report so that
 * malformed input yields nullopt instead of an exception.
 */
#include "core/page_calls.hpp"

#include <nlohmann/json.hpp>

namespace tidra {

std::string page_call_script(std::string_view path, std::string_view json_arguments) {
  // "a.b" -> "window.a?.b(...)": a missing global makes the call a no-op.
  std::string script = "window.";
  for (const char c : path) {
    if (c == '.') {
      // When the global is undefined, the optional chain skips the call along with the member
      // access.
      script += "?.";
    } else {
      script += c;
    }
  }
  script += "(";
  script += json_arguments;
  script += ");";
  return script;
}

std::optional<EditMenuState> read_edit_menu_state(std::string_view json) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object and so
  // fails the next check.
  const auto parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  const auto undo = parsed.find("undo");
  const auto redo = parsed.find("redo");
  // The end checks must come before the type checks, which dereference the iterators.
  if (undo == parsed.end() || redo == parsed.end() || !undo->is_boolean() || !redo->is_boolean()) return std::nullopt;
  return EditMenuState{.undo = undo->get<bool>(), .redo = redo->get<bool>()};
}

}  // namespace tidra
