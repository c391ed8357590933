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

// A tighter limit on how far the web process's JavaScript heap grows past
// what survived its last full collection before it runs another
// (`heapGrowthMaxIncrease`; with JavaScriptCore's default the heap reached
// about four times its live size first). What the page removes from its
// document (cards, rows, their styles) is freed only when a full collection
// finds the scripts' handles to it unreachable, and that memory is not
// counted in the heap's size: with the default, each edit left the web
// process about 0.45 MiB larger; with this, about a quarter of that, at no
// cost the key-to-frame benchmark can tell from its noise.
std::span<const EnvironmentSetting> engine_environment();

// Sets each of `settings` the environment does not hold yet. Not thread-safe
// (setenv): call before the first thread starts.
void apply_engine_environment(std::span<const EnvironmentSetting> settings = engine_environment());

}  // namespace tidra
