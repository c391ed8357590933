// The AppContext: built once on the context thread by
// build_app_context, moved to the main thread, then owned by the window shell.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/access.hpp"
#include "core/assets.hpp"
#include "core/settings.hpp"
#include "core/window_icon.hpp"

namespace tidra {

struct AppContext {
  AppSettings settings;                                          // 1
  AssetTable assets;                                             // 2 (with its script hashes)
  std::span<const std::uint8_t, kWindowIconBytes> default_window_icon;  // 3
  std::optional<std::span<const std::uint8_t>> app_icon;         // 4 always absent
  PackageIdentity package_info;                                  // 5
  PageAccessRules access_rules;                                  // 6
  std::vector<std::string> pattern_scripts;                      // 7 always empty
};

// Fills the AppContext from compiled-in values and the captured asset table
// (main passes tidra::embedded_asset_table()). Pure; no file, environment or
// command line is read. Throws on failure (FatalError for a compiled-in text
// that does not parse). Built with the compile definition
// TIDRA_TEST_FAIL_CONTEXT (target tidra_app_context_failing) it always throws,
// so the shell can prove its status-101 path.
AppContext build_app_context(AssetTable assets);

}  // namespace tidra
