// How the shell calls into the page and hears from it: a function the page
// offers under a global (a contract::page_functions path such as
// "tidraRestore.offer"), and the state of the Edit menu that the page reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tidra {

// The script (one statement) that calls the page function at `path`
// ("global.member") with `json_arguments` spliced in as they are, so they must
// be JSON already. While the page has not installed the global it does
// nothing. Its value is the function's result.
std::string page_call_script(std::string_view path, std::string_view json_arguments);

// What the Edit menu's Undo and Redo can do now: the list has a step to undo
// or redo, or a text field has focus (and keeps its own text undo).
struct EditMenuState {
  bool undo = true;
  bool redo = true;
  friend bool operator==(const EditMenuState&, const EditMenuState&) = default;
};

// The page's report ({"undo": bool, "redo": bool}, as JSON text); nullopt for
// anything else, which leaves the menu as it is.
std::optional<EditMenuState> read_edit_menu_state(std::string_view json);

}  // namespace tidra
