/*
 * Builds the application menu as plain data and translates its entries into Linux accelerators and
 * action names. Each entry goes through a helper that strips the mnemonic markers from its text
 * and reduces its shortcut to what a menu can show. The Linux mapping works from that reduced
 * form, so a modifier dropped there never reaches an accelerator string. Nothing here keeps state
 * between calls.
 */
#include "core/menu_model.hpp"

#include <utility>

namespace tidra {
namespace {

constexpr std::string_view kWhitespace = " \t\n\r\f\v";

std::string trimmed(std::string_view text) {
  // For " ab " first is 1 and last is 2, so the length is 2. Text of whitespace alone has no first
  // character and must return before the subtraction.
  const auto first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhitespace);
  return std::string(text.substr(first, last - first + 1));
}

// The command modifier of the platform's shortcuts ("CmdOrCtrl").
constexpr ShortcutDefinition command(char key) { return {.command = true, .key = key}; }

MenuItem item(std::string_view default_text, MenuAction action,
              std::optional<ShortcutDefinition> shortcut = std::nullopt) {
  MenuItem result;
  result.kind = MenuItem::Kind::Action;
  result.text = strip_mnemonics(default_text);
  result.action = action;
  // Without a shortcut the key stays absent, which differs from a KeyEquivalent whose fields are
  // all zero.
  if (shortcut) result.key = shown_key_equivalent(*shortcut);
  return result;
}

// "About " + name and the like: the name may be empty, so the result is trimmed.
MenuItem named_item(std::string_view prefix, std::string_view app_name, MenuAction action,
                    std::optional<ShortcutDefinition> shortcut = std::nullopt) {
  // The text set from the prefix alone is replaced on the next line. With an empty app name "Quit
  // " ends up as "Quit".
  MenuItem result = item(prefix, action, shortcut);
  result.text = trimmed(strip_mnemonics(std::string(prefix) + std::string(app_name)));
  return result;
}

}  // namespace

KeyEquivalent shown_key_equivalent(const ShortcutDefinition& definition) {
  KeyEquivalent key;
  // Each flag sets its own bit, so Shift with Command gives 1 | 8 = 9. The letter is lower-cased
  // further down, so Shift shows only in the mask and never in the case of the key.
  if (definition.shift) key.modifiers |= kShift;
  if (definition.control) key.modifiers |= kControl;
  if (definition.alt) key.modifiers |= kOption;
  if (definition.command) key.modifiers |= kCommand;
  // Meta has no place in the mask and is dropped.
  key.key =
      (definition.key >= 'A' && definition.key <= 'Z') ? static_cast<char>(definition.key - 'A' + 'a') : definition.key;
  key.function_key = definition.function_key;
  return key;
}

std::string strip_mnemonics(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // "C&lose" becomes "Close", and a lone "&" at the very end is dropped too, because the length
  // check stops the look-ahead there.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out.push_back('&');
      // Steps over the second half of the pair so that it is not read again: "&&&&" gives "&&",
      // where without this step it would give "&&&".
      ++i;
    }
  }
  return out;
}

std::vector<Menu> build_app_menu(std::string_view product_name, std::string_view app_name) {
  MenuItem services = item("Services", MenuAction::Services);
  // item() makes a plain action, so the kind is changed afterwards. The action stays set and the
  // submenu list stays empty.
  services.kind = MenuItem::Kind::Submenu;

  std::vector<Menu> menus;
  // services is moved into this menu and must not be read after it.
  menus.push_back(
      {std::string(product_name),
       std::nullopt,
       {named_item("About ", app_name, MenuAction::About), MenuItem::separator(), std::move(services),
        MenuItem::separator(), named_item("Hide ", app_name, MenuAction::Hide, command('h')),
        item("Hide Others", MenuAction::HideOthers, ShortcutDefinition{.alt = true, .command = true, .key = 'h'}),
        MenuItem::separator(), named_item("Quit ", app_name, MenuAction::Quit, command('q'))}});
  // Sync Now has a function key and no modifiers, so its accelerator is plain "F5".
  menus.push_back({"File",
                   std::nullopt,
                   {item("Sync…", MenuAction::SyncSettings),
                    item("Sync Now", MenuAction::SyncNow, ShortcutDefinition{.function_key = 5}), MenuItem::separator(),
                    item("Restore from Backup…", MenuAction::RestoreFromBackup), MenuItem::separator(),
                    item("C&lose Window", MenuAction::CloseWindow, command('w'))}});
  menus.push_back({"Edit",
                   std::nullopt,
                   {item("Undo", MenuAction::Undo, command('z')),
                    item("Redo", MenuAction::Redo, ShortcutDefinition{.shift = true, .command = true, .key = 'z'}),
                    MenuItem::separator(), item("Cu&t", MenuAction::Cut, command('x')),
                    item("&Copy", MenuAction::Copy, command('c')), item("&Paste", MenuAction::Paste, command('v')),
                    item("Select &All", MenuAction::SelectAll, command('a'))}});
  // Defined as Control + Meta + F; Meta is not shown, so the menu binds Control-F.
  menus.push_back({"View",
                   std::nullopt,
                   {item("Toggle Full Screen", MenuAction::ToggleFullScreen,
                         ShortcutDefinition{.control = true, .meta = true, .key = 'f'})}});
  // Close Window is listed here as well as under File, with the same action and shortcut; a change
  // to one entry needs the same change in the other.
  menus.push_back({"Window",
                   std::string(kWindowMenuId),
                   {item("&Minimize", MenuAction::Minimize, command('m')), item("Zoom", MenuAction::Zoom),
                    MenuItem::separator(), item("C&lose Window", MenuAction::CloseWindow, command('w'))}});
  // Help has no items of its own, only a title and the fixed id by which it can be found.
  menus.push_back({"Help", std::string(kHelpMenuId), {}});
  return menus;
}

// Control and Command share one "<Control>", so equivalents that differ only in those two bits
// give the same string. Hide Others, with Alt and Command on 'h', becomes "<Control><Alt>h".
std::string linux_accelerator(const KeyEquivalent& key) {
  std::string accelerator;
  // The primary shortcut modifier on Linux is Ctrl; Control stays Control.
  if (key.modifiers & (kControl | kCommand)) accelerator += "<Control>";
  if (key.modifiers & kShift) accelerator += "<Shift>";
  if (key.modifiers & kOption) accelerator += "<Alt>";
  // A function key takes precedence: when it is set, the character key is ignored.
  if (key.function_key != 0)
    accelerator += "F" + std::to_string(key.function_key);
  else
    accelerator.push_back(key.key);
  return accelerator;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view linux_action_name(MenuAction action) {
  switch (action) {
    case MenuAction::About:
      return "about";
    case MenuAction::Services:
      return "services";
    case MenuAction::Hide:
      return "hide";
    case MenuAction::HideOthers:
      return "hide-others";
    case MenuAction::Quit:
      return "quit";
    case MenuAction::RestoreFromBackup:
      return "restore-backup";
    case MenuAction::SyncSettings:
      return "sync";
    case MenuAction::SyncNow:
      return "sync-now";
    case MenuAction::CloseWindow:
      return "close-window";
    case MenuAction::Undo:
      return "undo";
    case MenuAction::Redo:
      return "redo";
    case MenuAction::Cut:
      return "cut";
    case MenuAction::Copy:
      return "copy";
    case MenuAction::Paste:
      return "paste";
    case MenuAction::SelectAll:
      return "select-all";
    case MenuAction::ToggleFullScreen:
      return "toggle-fullscreen";
    case MenuAction::Minimize:
      return "minimize";
    case MenuAction::Zoom:
      return "zoom";
  }
  // Reached only by a value that is none of the enumerators; the caller then gets an empty name.
  return {};
}

// Names the exceptions and lets everything else through, so an action added to the enum counts as
// enabled until it is listed here.
bool linux_action_enabled(MenuAction action) {
  // Linux desktops have no "hide the other applications"; Services is a
  // submenu, not an action.
  return action != MenuAction::HideOthers && action != MenuAction::Services;
}

}  // namespace tidra
