// Settings the web engine's processes read from their environment when they
// start. The shell sets them in its own environment before any thread or web
// process exists; a value the user's environment already holds stays.
#pragma once

#include <span>
#include <string_view>

namespace tidra {

struct EnvironmentSetting {
  std::string_view name;
  std::string_view value;
};

// The web process's JavaScript heap may grow to one and a half times what
// survived its last full collection before it runs another (JavaScriptCore's
// default lets it grow several times). What the page removes from its
// document (cards, rows, their styles) is freed only when a full collection
// finds the scripts' handles to it unreachable, and that memory is not
// counted in the heap's size: with the default, a day of edits left the web
// process hundreds of MiB larger; with this, it stays within a bound.
std::span<const EnvironmentSetting> engine_environment();

// Sets each of `settings` the environment does not hold yet. Not thread-safe
// (setenv): call before the first thread starts.
void apply_engine_environment(std::span<const EnvironmentSetting> settings = engine_environment());

}  // namespace tidra
