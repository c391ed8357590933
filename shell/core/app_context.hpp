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
  AppSettings settings;
  AssetTable assets;  // with its script hashes
  std::span<const std::uint8_t, kWindowIconBytes> default_window_icon;
  std::optional<std::span<const std::uint8_t>> app_icon;  // always absent
  PackageIdentity package_info;
  PageAccessRules access_rules;
  std::vector<std::string> pattern_scripts;  // always empty
};

// Fills the AppContext from compiled-in values and the captured asset table
// (main passes tidra::embedded_asset_table()). Pure; no file, environment or
// command line is read. Throws on failure (FatalError for a compiled-in text
// that does not parse). Built with the compile definition
// TIDRA_TEST_FAIL_CONTEXT (target tidra_app_context_failing) it always throws,
// so the shell can prove its status-101 path.
AppContext build_app_context(AssetTable assets);

}  // namespace tidra
