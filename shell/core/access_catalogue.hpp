// The compiled-in access catalogue and its compile-time resolution into the
// granted command names. Included by access.cpp (and by tests that want to
// inspect the constant data); the runtime interface is core/access.hpp.
//
// Only the catalogue is written here by hand: every command of every group,
// each group's "default" set (as permission names) and the capability. The
// grant table follows from them by resolve_capability() at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/access.hpp"

namespace tidra::catalogue {

// ---------------------------------------------------------------- groups --

inline constexpr std::string_view kAppCommands[] = {
    "version",           "name",
    "shell_version",     "identifier",
    "bundle_type",       "app_show",
    "app_hide",          "fetch_data_store_identifiers",
    "remove_data_store", "default_window_icon",
    "set_app_theme",     "set_dock_visibility",
    "register_listener", "remove_listener",
};
// Names here are permissions, with hyphens, not commands. Seven of the group's fourteen commands
// are listed; the others, such as remove_data_store, stay known to the catalogue but are refused.
// An entry that matches no command of its group stops the build in resolve_in_group().
inline constexpr std::string_view kAppDefault[] = {
    "allow-version",         "allow-name",        "allow-shell-version",
    "allow-identifier",      "allow-bundle-type", "allow-register-listener",
    "allow-remove-listener",
};

// One name here is the start of another. They stay apart because permission_names_command()
// compares lengths, so "allow-emit" does not also grant emit_to.
inline constexpr std::string_view kEventCommands[] = {"listen", "unlisten", "emit", "emit_to"};
inline constexpr std::string_view kEventDefault[] = {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"};

inline constexpr std::string_view kImageCommands[] = {"new", "from_bytes", "from_path", "rgba", "size"};
inline constexpr std::string_view kImageDefault[] = {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba",
                                                     "allow-size"};

inline constexpr std::string_view kMenuCommands[] = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp",
    "is_checked",
    "set_checked",
    "set_icon",
};
// Lists every command of the group, so a command added above needs its permission added here too
// before the page can call it.
inline constexpr std::string_view kMenuDefault[] = {
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
};

inline constexpr std::string_view kPathCommands[] = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute",
};
inline constexpr std::string_view kPathDefault[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

// The window group has a "close" as well. Grants carry the group, so allowing
// "plugin:resources|close" leaves "plugin:window|close" refused.
inline constexpr std::string_view kResourcesCommands[] = {"close"};
inline constexpr std::string_view kResourcesDefault[] = {"allow-close"};

// The shell's CalDAV sync: the page's dialog and status button ask for these.
inline constexpr std::string_view kSyncCommands[] = {
    "account", "discover", "create_list", "connect", "disconnect", "sync_now", "confirm_deletions",
};
// kCoreDefault does not contain this set, so it takes effect only through the "core:sync:default"
// entry in kMainPermissions.
inline constexpr std::string_view kSyncDefault[] = {
    "allow-account",    "allow-discover", "allow-create-list",       "allow-connect",
    "allow-disconnect", "allow-sync-now", "allow-confirm-deletions",
};

inline constexpr std::string_view kTrayCommands[] = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_menu",
    "set_tooltip",
    "set_title",
    "set_visible",
    "set_temp_dir_path",
    "set_icon_as_template",
    "set_show_menu_on_left_click",
};
inline constexpr std::string_view kTrayDefault[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-show-menu-on-left-click",
};

inline constexpr std::string_view kWebviewCommands[] = {
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "webview_position",
    "webview_size",
    "print",
    "webview_close",
    "webview_show",
    "webview_hide",
    "set_webview_size",
    "set_webview_position",
    "set_webview_focus",
    "set_webview_zoom",
    "set_webview_background_color",
    "clear_all_browsing_data",
    "reparent",
    "set_webview_auto_resize",
    "internal_toggle_devtools",
};
// Three queries and the devtools toggle. Creating, closing, moving or resizing web views and
// clearing browsing data are left out, so the page gets a "not allowed" answer for those.
inline constexpr std::string_view kWebviewDefault[] = {
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
};

inline constexpr std::string_view kWindowCommands[] = {
    // queries
    "get_all_windows",
    "scale_factor",
    "inner_position",
    "outer_position",
    "inner_size",
    "outer_size",
    "is_fullscreen",
    "is_minimized",
    "is_maximized",
    "is_focused",
    "is_decorated",
    "is_resizable",
    "is_maximizable",
    "is_minimizable",
    "is_closable",
    "is_visible",
    "is_enabled",
    "is_always_on_top",
    "title",
    "current_monitor",
    "primary_monitor",
    "monitor_from_point",
    "available_monitors",
    "cursor_position",
    "theme",
    // drag and zoom from the page
    "start_dragging",
    "start_resize_dragging",
    "internal_toggle_maximize",
    "toggle_maximize",
    // setters and actions
    "create",
    "center",
    "request_user_attention",
    "set_enabled",
    "set_resizable",
    "set_maximizable",
    "set_minimizable",
    "set_closable",
    "set_title",
    "maximize",
    "unmaximize",
    "minimize",
    "unminimize",
    "show",
    "hide",
    "close",
    "destroy",
    "set_decorations",
    "set_shadow",
    "set_effects",
    "set_always_on_top",
    "set_always_on_bottom",
    "set_visible_on_all_workspaces",
    "set_content_protected",
    "set_size",
    "set_min_size",
    "set_max_size",
    "set_size_constraints",
    "set_position",
    "set_fullscreen",
    "set_simple_fullscreen",
    "set_focus",
    "set_focusable",
    "set_skip_taskbar",
    "set_cursor_grab",
    "set_cursor_visible",
    "set_cursor_icon",
    "set_cursor_position",
    "set_ignore_cursor_events",
    "set_progress_bar",
    "set_badge_count",
    "set_badge_label",
    "set_overlay_icon",
    "set_icon",
    "set_title_bar_style",
    "set_theme",
    "set_background_color",
};
// Holds all 25 queries of the group and one action, internal_toggle_maximize. start_dragging is
// not among them; kMainPermissions grants it by its own name.
inline constexpr std::string_view kWindowDefault[] = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-internal-toggle-maximize",
};

// Ties each group name to its commands and default set. A new row makes its commands known, so a
// request for one is answered with "not allowed" instead of "not found", but grants nothing until
// a reference in kCoreDefault or kMainPermissions reaches it.
inline constexpr CommandGroupManifest kManifests[] = {
    {"app", kAppCommands, kAppDefault},
    {"event", kEventCommands, kEventDefault},
    {"image", kImageCommands, kImageDefault},
    {"menu", kMenuCommands, kMenuDefault},
    {"path", kPathCommands, kPathDefault},
    {"resources", kResourcesCommands, kResourcesDefault},
    {"sync", kSyncCommands, kSyncDefault},
    {"tray", kTrayCommands, kTrayDefault},
    {"webview", kWebviewCommands, kWebviewDefault},
    {"window", kWindowCommands, kWindowDefault},
};

// Nine of the ten groups; sync is the one left out. Each entry is itself a reference that
// resolve_reference() follows.
inline constexpr std::string_view kCoreDefault[] = {
    "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default",
};
inline constexpr CoreManifest kCore{"default", kCoreDefault};

// ------------------------------------------------------------ capability --

inline constexpr std::string_view kMainWindows[] = {"main"};
// The three references add up to the 96 grants: "core:default" gives 88 through its nine group
// sets, start-dragging gives 1 and the sync set gives 7.
inline constexpr std::string_view kMainPermissions[] = {"core:default", "core:window:allow-start-dragging",
                                                        "core:sync:default"};
// The origin and the window patterns are not part of the compile-time resolution. The
// PageAccessRules constructor copies them into the grant at run time.
inline constexpr Capability kMainCapability{"main-capability", kMainWindows, OriginKind::Local, kMainPermissions};

// ------------------------------------------------------------ resolution --

struct GroupCommand {
  std::string_view group;
  std::string_view command;
};

// "plugin:" + group + "|" + command, compared byte by byte without building it.
constexpr bool full_name_less(const GroupCommand& a, const GroupCommand& b) {
  // Yields the character at position i of the joined name, or -1 past its end. As -1 is below
  // every byte, a name sorts before its own extensions: "set_icon" comes before
  // "set_icon_as_template". The cast to unsigned char keeps the order byte-wise where char is
  // signed.
  auto at = [](const GroupCommand& g, std::size_t i) -> int {
    if (i < g.group.size()) return static_cast<unsigned char>(g.group[i]);
    if (i == g.group.size()) return '|';
    i -= g.group.size() + 1;
    return i < g.command.size() ? static_cast<unsigned char>(g.command[i]) : -1;
  };
  // Needs no bound: both names end, and two equal names reach -1 together. The answer is then
  // false, as std::sort requires of a strict ordering.
  for (std::size_t i = 0;; ++i) {
    const int x = at(a, i);
    const int y = at(b, i);
    if (x != y) return x < y;
    if (x == -1) return false;
  }
}

// Does `name` equal prefix + "-" + command with '_' written as '-'?
constexpr bool permission_names_command(std::string_view name, std::string_view prefix, std::string_view command) {
  // The length test keeps the indexing below in range and rules out partial matches.
  // "allow-emit-to" has 13 characters, equal to 5 + 1 + 7 for "allow" and "emit_to", but not to 5
  // + 1 + 4 for "emit".
  if (name.size() != prefix.size() + 1 + command.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '-') return false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char expected = command[i] == '_' ? '-' : command[i];
    if (name[prefix.size() + 1 + i] != expected) return false;
  }
  return true;
}

// Uses fixed arrays because a constexpr variable cannot keep heap memory from its evaluation. Only
// the first allowed_count and denied_count entries are meaningful; the slots after them are empty.
struct Resolution {
  static constexpr std::size_t kCapacity = 512;
  std::array<GroupCommand, kCapacity> allowed{};
  std::size_t allowed_count = 0;
  std::array<GroupCommand, kCapacity> denied{};
  std::size_t denied_count = 0;

  // A command reached by two references is stored once, so overlapping sets do not inflate the
  // count checked at the end of the header. The search runs before the capacity test, so a repeat
  // is harmless even when the list is full.
  static constexpr void add(std::array<GroupCommand, kCapacity>& list, std::size_t& count, GroupCommand gc) {
    for (std::size_t i = 0; i < count; ++i)
      if (list[i].group == gc.group && list[i].command == gc.command) return;  // granted once
    if (count == kCapacity) throw std::logic_error("access catalogue: resolution capacity exceeded");
    list[count++] = gc;
  }
};

constexpr const CommandGroupManifest& find_manifest(std::string_view group) {
  for (const auto& m : kManifests)
    if (m.group == group) return m;
  // The resolution runs while kMainResolution is being initialised, where reaching a throw is a
  // compile error. A misspelt group therefore shows up as a failed build, not as an exception at
  // run time.
  throw std::logic_error("access catalogue: unknown command group");
}

// A permission or set named inside one group's manifest.
constexpr void resolve_in_group(const CommandGroupManifest& m, std::string_view name, Resolution& r, int depth) {
  // Stops a default set that names "default" among its own members, which would otherwise recurse
  // without end. The present catalogue stays well below the limit: a group's set is entered at
  // depth 2 at most and its members at depth 3.
  if (depth > 8) throw std::logic_error("access catalogue: permission sets nest too deeply");
  if (name == "default") {
    for (auto member : m.default_set) resolve_in_group(m, member, r, depth + 1);
    return;
  }
  // Compares the name with the allow and deny form of each command in turn, so no permission needs
  // declaring separately. The first hit ends the search.
  for (auto command : m.commands) {
    if (permission_names_command(name, "allow", command)) {
      Resolution::add(r.allowed, r.allowed_count, {m.group, command});
      return;
    }
    if (permission_names_command(name, "deny", command)) {
      Resolution::add(r.denied, r.denied_count, {m.group, command});
      return;
    }
  }
  throw std::logic_error("access catalogue: unknown permission");
}

// A fully qualified reference: "core:default" or "core:<group>:<permission>".
constexpr void resolve_reference(std::string_view ref, Resolution& r, int depth) {
  // Takes a reference apart from the left. "core:window:allow-start-dragging" loses "core:", is
  // cut at the next colon, and goes on as "allow-start-dragging" within the group "window".
  // "core:default" has no second colon and is expanded member by member before the colon is looked
  // for.
  constexpr std::string_view core = "core:";
  if (ref.substr(0, core.size()) != core) throw std::logic_error("access catalogue: unknown manifest");
  const auto rest = ref.substr(core.size());
  if (rest == kCore.set_name) {
    for (auto member : kCore.members) resolve_reference(member, r, depth + 1);
    return;
  }
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) throw std::logic_error("access catalogue: unknown core set");
  resolve_in_group(find_manifest(rest.substr(0, colon)), rest.substr(colon + 1), r, depth + 1);
}

constexpr Resolution resolve_capability(const Capability& capability) {
  Resolution r;
  for (auto permission : capability.permissions) resolve_reference(permission, r, 0);
  // Sorts just the filled part of each array. This order carries over into kNameChars and
  // kGrantedNames and is the byte-wise order that granted_commands() promises.
  std::sort(r.allowed.begin(), r.allowed.begin() + static_cast<std::ptrdiff_t>(r.allowed_count), full_name_less);
  std::sort(r.denied.begin(), r.denied.begin() + static_cast<std::ptrdiff_t>(r.denied_count), full_name_less);
  return r;
}

// Being constexpr, this makes the compiler do the whole resolution, so the program starts with a
// finished table.
inline constexpr Resolution kMainResolution = resolve_capability(kMainCapability);
inline constexpr std::size_t kAllowedCount = kMainResolution.allowed_count;
inline constexpr std::size_t kDeniedCount = kMainResolution.denied_count;

// full_name_less() can leave this prefix out, because it is the same for all names and cannot
// change their order.
inline constexpr std::string_view kPluginPrefix = "plugin:";

// All granted full names, back to back, in one constant character array.
inline constexpr std::size_t kNamesLength = [] {
  // The array below needs its exact size before it can be declared, so the lengths are summed in a
  // pass of their own. "plugin:window|start_dragging" adds 7 + 6 + 1 + 14 = 28.
  std::size_t n = 0;
  for (std::size_t i = 0; i < kAllowedCount; ++i)
    n += kPluginPrefix.size() + kMainResolution.allowed[i].group.size() + 1 + kMainResolution.allowed[i].command.size();
  return n;
}();

inline constexpr std::array<char, kNamesLength> kNameChars = [] {
  std::array<char, kNamesLength> chars{};
  std::size_t at = 0;
  auto put = [&](std::string_view s) {
    for (char c : s) chars[at++] = c;
  };
  // Writes the same four pieces that kNamesLength counted, in the same order of entries. If the
  // two disagreed, the writes would overrun the array or leave zero characters at its end.
  for (std::size_t i = 0; i < kAllowedCount; ++i) {
    put(kPluginPrefix);
    put(kMainResolution.allowed[i].group);
    put("|");
    put(kMainResolution.allowed[i].command);
  }
  return chars;
}();

// Cuts kNameChars back into names by walking the same entries with the same length formula, so
// `at` is always the start of entry i. There are no terminators between the names, so data() must
// not be used as a C string.
inline constexpr std::array<std::string_view, kAllowedCount> kGrantedNames = [] {
  std::array<std::string_view, kAllowedCount> names{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kAllowedCount; ++i) {
    const std::size_t len =
        kPluginPrefix.size() + kMainResolution.allowed[i].group.size() + 1 + kMainResolution.allowed[i].command.size();
    names[i] = std::string_view(kNameChars.data() + at, len);
    at += len;
  }
  return names;
}();

// Guards against unnoticed changes to what the page may do. Adding a permission to a reachable set
// changes the count and stops the build until kGrantedCommandCount in core/access.hpp is changed
// as well.
static_assert(kAllowedCount == kGrantedCommandCount, "the capability must grant 96 commands");
// Because of this the constructor's loop over denied entries adds nothing, and denied_commands()
// is empty.
static_assert(kDeniedCount == 0, "the capability denies nothing");

}  // namespace tidra::catalogue
