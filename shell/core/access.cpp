/*
 * Decides whether a page may run a command, from tables resolved at compile time. The
 * PageAccessRules constructor turns the granted names into a map from full command name to grants.
 * A request then goes through decide(), which first asks the catalogue whether the command exists
 * and then lets check_page_request() weigh the denying and allowing grants by origin and glob
 * pattern. The maps are read under a mutex, while the catalogue is constant and needs no lock. A
 * refusal becomes the page's error text in refusal_message().
 */
#include "core/access.hpp"

#include <algorithm>

#include "core/access_catalogue.hpp"
#include "core/fatal.hpp"

namespace tidra {

std::span<const CommandGroupManifest> command_group_manifests() { return catalogue::kManifests; }
const CoreManifest& core_manifest() { return catalogue::kCore; }
const Capability& main_capability() { return catalogue::kMainCapability; }
std::span<const std::string_view> granted_commands() { return catalogue::kGrantedNames; }

std::string permission_name(std::string_view prefix, std::string_view command) {
  std::string name(prefix);
  name += '-';
  for (char c : command) name += c == '_' ? '-' : c;
  return name;
}

// Gives two entries per command, allow before deny. For "emit_to" in group "event" the first is
// "core:event:allow-emit-to"; only the identifier gets hyphens, the command lists keep the
// underscore.
std::vector<Permission> permissions_of(const CommandGroupManifest& manifest) {
  std::vector<Permission> out;
  const std::string base = "core:" + std::string(manifest.group) + ":";
  for (auto command : manifest.commands) {
    out.push_back({base + permission_name("allow", command), {std::string(command)}, {}});
    out.push_back({base + permission_name("deny", command), {}, {std::string(command)}});
  }
  return out;
}

// Splits at the first '|', so a later one stays in the command part, and refuses an empty group or
// command. Both results are views into `full` and must not outlive its characters.
std::optional<std::pair<std::string_view, std::string_view>> split_plugin_command(std::string_view full) {
  constexpr std::string_view prefix = "plugin:";
  if (full.substr(0, prefix.size()) != prefix) return std::nullopt;
  const auto rest = full.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
  return std::pair{rest.substr(0, bar), rest.substr(bar + 1)};
}

// ------------------------------------------------------------------- glob --

namespace {

// Matches one bracket class starting at p[i] == '['. Returns the index after
// ']' or npos when unterminated; `matched` tells whether `c` is in the class.
std::size_t match_class(std::string_view p, std::size_t i, char c, bool& matched) {
  std::size_t j = i + 1;
  bool negate = false;
  if (j < p.size() && (p[j] == '!' || p[j] == '^')) {
    negate = true;
    ++j;
  }
  bool in = false;
  bool first = true;
  // A ']' directly after '[' or the negation sign is a member, not the end: "[]a]" matches ']' or
  // 'a', and "[]" is unterminated.
  while (j < p.size() && (p[j] != ']' || first)) {
    first = false;
    char lo = p[j];
    if (lo == '\\' && j + 1 < p.size()) lo = p[++j];
    char hi = lo;
    // A '-' makes a range only when a member follows it, so in "[a-]" it stands for itself. In
    // "[a-c]" j moves from 'a' to 'c' here, and the increment at the end of the loop then lands on
    // ']'.
    if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
      hi = p[j + 2];
      if (hi == '\\' && j + 3 < p.size()) {
        hi = p[j + 3];
        ++j;
      }
      j += 2;
    }
    if (lo <= c && c <= hi) in = true;
    ++j;
  }
  if (j >= p.size()) return std::string_view::npos;
  matched = in != negate;
  return j + 1;
}

}  // namespace

bool glob_valid(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 == pattern.size()) return false;
      ++i;
    } else if (pattern[i] == '[') {
      bool ignored = false;
      // Only the returned index matters here, so the tested character is arbitrary.
      const auto next = match_class(pattern, i, '\0', ignored);
      if (next == std::string_view::npos) return false;
      i = next - 1;
    }
  }
  return true;
}

bool glob_match(std::string_view p, std::string_view t) {
  if (!glob_valid(p)) return false;
  // Iterative matcher with single-star backtracking (linear in practice).
  std::size_t pi = 0;
  std::size_t ti = 0;
  std::size_t star_p = std::string_view::npos;
  std::size_t star_t = 0;
  while (ti < t.size()) {
    if (pi < p.size()) {
      const char pc = p[pi];
      if (pc == '*') {
        // The star first matches nothing. After a later mismatch the matcher returns here and lets
        // it take one more character. For "m*n" against "main" the star takes nothing, then "a",
        // then "ai", after which 'n' fits. Remembering the latest star is enough.
        star_p = pi++;
        star_t = ti;
        continue;
      }
      if (pc == '?') {
        ++pi;
        ++ti;
        continue;
      }
      if (pc == '[') {
        bool matched = false;
        const auto next = match_class(p, pi, t[ti], matched);
        if (matched) {
          pi = next;
          ++ti;
          continue;
        }
      } else {
        const bool escaped = pc == '\\';
        // The validity check at the top guarantees a character after the backslash.
        const char lit = escaped ? p[pi + 1] : pc;
        if (lit == t[ti]) {
          pi += escaped ? 2 : 1;
          ++ti;
          continue;
        }
      }
    }
    if (star_p == std::string_view::npos) return false;
    pi = star_p + 1;
    ti = ++star_t;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up and trailing stars have matched nothing, so a leftover pattern character
  // means no match.
  return pi == p.size();
}

// --------------------------------------------------------------- messages --

std::string command_not_found_message(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

std::string command_not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

// ------------------------------------------------------------------ rules --

PageAccessRules::PageAccessRules() : mutex_(std::make_unique<std::mutex>()) {
  const Capability& capability = main_capability();
  // One grant is built and copied under each granted name. Its web-view patterns stay empty
  // because a Capability has none, so the window label alone decides the match.
  Grant grant;
  grant.origin = capability.origin;
  for (auto window : capability.windows) {
    if (!glob_valid(window)) throw FatalError("invalid window pattern: " + std::string(window));
    grant.windows.emplace_back(window);
  }
  for (auto name : granted_commands()) allowed_[std::string(name)].push_back(grant);
  for (std::size_t i = 0; i < catalogue::kDeniedCount; ++i) {
    const auto& d = catalogue::kMainResolution.denied[i];
    denied_["plugin:" + std::string(d.group) + "|" + std::string(d.command)].push_back(grant);
  }
}

// A std::mutex cannot move, so the new object gets its own and the source keeps its one. The
// source is not locked: no other thread may be using it during the move.
PageAccessRules::PageAccessRules(PageAccessRules&& other) noexcept
    : allowed_(std::move(other.allowed_)), denied_(std::move(other.denied_)), mutex_(std::make_unique<std::mutex>()) {}

PageAccessRules& PageAccessRules::operator=(PageAccessRules&& other) noexcept {
  if (this != &other) {
    allowed_ = std::move(other.allowed_);
    denied_ = std::move(other.denied_);
  }
  return *this;
}

namespace {

// The origin must be equal; after that a match on either the window or the web-view label is
// enough.
bool grant_matches(const Grant& g, std::string_view window, std::string_view webview, OriginKind origin) {
  if (g.origin != origin) return false;
  const auto matching = [](std::string_view label) {
    return [label](const auto& pattern) { return glob_match(pattern, label); };
  };
  return std::ranges::any_of(g.windows, matching(window)) || std::ranges::any_of(g.webviews, matching(webview));
}

}  // namespace

std::optional<std::vector<Grant>> PageAccessRules::check_page_request(std::string_view command,
                                                                      std::string_view window_label,
                                                                      std::string_view webview_label,
                                                                      OriginKind origin) const {
  std::lock_guard lock(*mutex_);
  // Denials are looked at first, so a matching one wins over any allowing grant.
  if (const auto d = denied_.find(command); d != denied_.end()) {
    for (const auto& g : d->second)
      if (grant_matches(g, window_label, webview_label, origin)) return std::nullopt;
  }
  const auto a = allowed_.find(command);
  if (a == allowed_.end()) return std::nullopt;
  // The grants are copied out, so the caller can use them after the lock is released.
  std::vector<Grant> matching;
  for (const auto& g : a->second)
    if (grant_matches(g, window_label, webview_label, origin)) matching.push_back(g);
  if (matching.empty()) return std::nullopt;
  return matching;
}

// Known does not mean granted: "plugin:window|set_title" is in the catalogue but not in the
// grants, so decide() answers NotAllowed for it, while a name in no group gives NotFound.
bool PageAccessRules::is_known_command(std::string_view command) {
  const auto parts = split_plugin_command(command);
  if (!parts) return false;
  for (const auto& m : command_group_manifests()) {
    if (m.group != parts->first) continue;
    for (auto c : m.commands)
      if (c == parts->second) return true;
  }
  return false;
}

AccessDecision PageAccessRules::decide(std::string_view command, std::string_view window_label,
                                       std::string_view webview_label, OriginKind origin) const {
  if (!is_known_command(command)) return AccessDecision::NotFound;
  return check_page_request(command, window_label, webview_label, origin) ? AccessDecision::Allowed
                                                                          : AccessDecision::NotAllowed;
}

std::string PageAccessRules::refusal_message(AccessDecision decision, std::string_view command) {
  switch (decision) {
    case AccessDecision::NotFound:
      return command_not_found_message(command);
    case AccessDecision::NotAllowed:
      return command_not_allowed_message(command);
    case AccessDecision::Allowed:
      break;
  }
  return {};
}

}  // namespace tidra
