// PageAccessRules: the access catalogue (core manifest + ten
// command-group manifests) and the resolved grant table that
// check_page_request consults. The grant table is DERIVED at compile time
// from the capability (see access_catalogue.hpp), never typed out by hand.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tidra {

enum class OriginKind { Local, Remote };

// ---------------------------------------------------------- the catalogue --

// One command group's manifest. For every command the group holds two
// permissions, "allow-<cmd>" and "deny-<cmd>" (underscores -> hyphens);
// they are implied by `commands` (see permissions_of()).
struct CommandGroupManifest {
  std::string_view group;                         // "window"
  std::span<const std::string_view> commands;     // every command of the group
  std::span<const std::string_view> default_set;  // members of the set "default" (permission names)
};

// The core manifest: a single set "default" whose members are the group sets.
struct CoreManifest {
  std::string_view set_name;                  // "default"
  std::span<const std::string_view> members;  // "core:path:default", ...
};

// The capability the grant table is resolved from.
struct Capability {
  std::string_view identifier;
  std::span<const std::string_view> windows;      // glob patterns: {"main"}
  OriginKind origin;                              // local
  std::span<const std::string_view> permissions;  // {"core:default", "core:window:allow-start-dragging"}
};

struct Permission {
  std::string identifier;  // "core:window:allow-start-dragging"
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
};

std::span<const CommandGroupManifest> command_group_manifests();  // the ten, in catalogue order
const CoreManifest& core_manifest();
const Capability& main_capability();
// Every permission of a group's manifest: allow-/deny- for each command.
std::vector<Permission> permissions_of(const CommandGroupManifest& manifest);
// "allow-start-dragging" for ("allow", "start_dragging").
std::string permission_name(std::string_view prefix, std::string_view command);

// ----------------------------------------------------------- grant table --

inline constexpr std::size_t kGrantedCommandCount = 96;
// The resolved granted command names ("plugin:window|start_dragging"), sorted
// byte-wise; computed at compile time from main_capability().
std::span<const std::string_view> granted_commands();

struct Grant {
  OriginKind origin = OriginKind::Local;
  std::vector<std::string> windows;   // glob patterns
  std::vector<std::string> webviews;  // glob patterns
  // no scope: this application's grants carry none
};

// "plugin:<group>|<command>" -> {group, command}; nullopt if not of that form.
std::optional<std::pair<std::string_view, std::string_view>> split_plugin_command(std::string_view full);

// Glob matching for window / web-view patterns: '*', '?', '[...]' / '[!...]',
// and '\' escapes. glob_valid() reports an unterminated class or escape.
bool glob_valid(std::string_view pattern);
bool glob_match(std::string_view pattern, std::string_view text);

// The page-facing texts of the command channel.
std::string command_not_found_message(std::string_view command);    // "Command X not found"
std::string command_not_allowed_message(std::string_view command);  // "Command X not allowed by ACL"

enum class AccessDecision { Allowed, NotFound, NotAllowed };

class PageAccessRules {
 public:
  using GrantMap = std::map<std::string, std::vector<Grant>, std::less<>>;

  // Builds the grant table from the compile-time resolution. Throws
  // FatalError if a window pattern of the capability does not parse.
  PageAccessRules();
  PageAccessRules(PageAccessRules&& other) noexcept;
  PageAccessRules& operator=(PageAccessRules&& other) noexcept;
  PageAccessRules(const PageAccessRules&) = delete;
  PageAccessRules& operator=(const PageAccessRules&) = delete;

  // Under the lock: the matching grants, or nullopt if refused.
  std::optional<std::vector<Grant>> check_page_request(std::string_view command, std::string_view window_label,
                                                       std::string_view webview_label, OriginKind origin) const;

  // True when a command group of the catalogue defines the command.
  static bool is_known_command(std::string_view command);

  // Allowed / NotFound (unknown to the catalogue) / NotAllowed (known, refused).
  AccessDecision decide(std::string_view command, std::string_view window_label, std::string_view webview_label,
                        OriginKind origin) const;
  // The error text for a refused decision ("" for Allowed).
  static std::string refusal_message(AccessDecision decision, std::string_view command);

  const GrantMap& allowed_commands() const { return allowed_; }
  const GrantMap& denied_commands() const { return denied_; }  // empty
  static std::span<const CommandGroupManifest> manifests() { return command_group_manifests(); }
  static const CoreManifest& core() { return core_manifest(); }

 private:
  GrantMap allowed_;
  GrantMap denied_;
  std::unique_ptr<std::mutex> mutex_;
};

}  // namespace tidra
