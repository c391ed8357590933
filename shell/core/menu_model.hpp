// The application menu as plain data: six menus with their items, texts and
// key equivalents, and how each maps onto a Linux desktop (accelerator
// strings, action names). The GTK backend turns this into a GMenu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidra {

// What an item does. Every item except About, Restore from Backup, Undo and
// Redo is a standard action of the window, the web view or the application;
// Undo and Redo step the page's list unless a text field has focus.
enum class MenuAction : std::uint8_t {
  About,
  Services,
  Hide,
  HideOthers,
  Quit,
  RestoreFromBackup,
  SyncSettings,  // opens the page's sync dialog
  SyncNow,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,
  Minimize,
  Zoom,
};

// Modifier keys of a key equivalent, as the menu shows them.
enum KeyModifier : std::uint8_t {
  kShift = 1 << 0,
  kControl = 1 << 1,
  kOption = 1 << 2,   // Alt
  kCommand = 1 << 3,  // the primary shortcut modifier
};

struct KeyEquivalent {
  std::uint8_t modifiers = 0;     // KeyModifier bits
  char key = 0;                   // lower-case character
  std::uint8_t function_key = 0;  // 1..12 for F1..F12, in place of `key`
  friend bool operator==(const KeyEquivalent&, const KeyEquivalent&) = default;
};

// A shortcut as defined: any modifiers (including ones the menu cannot show,
// such as Meta) and a key. `shown_key_equivalent` drops what has no place in
// the mask.
struct ShortcutDefinition {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool command = false;
  bool meta = false;
  char key = 0;
  std::uint8_t function_key = 0;  // F1..F12
};
KeyEquivalent shown_key_equivalent(const ShortcutDefinition& definition);

struct MenuItem {
  enum class Kind : std::uint8_t { Action, Separator, Submenu };
  Kind kind = Kind::Action;
  std::string text;                  // markers stripped, ready to show
  std::optional<MenuAction> action;  // absent for separators
  std::optional<KeyEquivalent> key;
  std::vector<MenuItem> submenu;  // Services: present but empty

  static MenuItem separator() { return MenuItem{Kind::Separator, {}, {}, {}, {}}; }
};

struct Menu {
  std::string title;
  std::optional<std::string> id;  // the Window and Help menus carry fixed ids
  std::vector<MenuItem> items;
};

inline constexpr std::string_view kWindowMenuId = "tidra-window-menu";
inline constexpr std::string_view kHelpMenuId = "tidra-help-menu";

// The standard application menu. `product_name` titles the first menu;
// `app_name` is the running application's name as the system reports it
// (may be empty) and goes into "About ", "Hide " and "Quit ".
std::vector<Menu> build_app_menu(std::string_view product_name, std::string_view app_name);

// Removes mnemonic markers: "&&" is a literal "&", any other "&" is dropped.
std::string strip_mnemonics(std::string_view text);

// --- the Linux mapping ---

// GTK accelerator text for a key equivalent: Command and Control become
// <Control>, Option becomes <Alt>, Shift stays <Shift> ("<Control><Shift>z").
std::string linux_accelerator(const KeyEquivalent& key);

// The application action an item activates ("quit" for app.quit).
std::string_view linux_action_name(MenuAction action);

// Whether the action exists on Linux (Hide Others has no counterpart).
bool linux_action_enabled(MenuAction action);

}  // namespace tidra
