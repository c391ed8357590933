#include "core/app_context.hpp"

#include <stdexcept>

namespace tidra {

// The table is moved into the context; the test-only failing build ignores it.
AppContext build_app_context(AssetTable assets) {  // NOLINT(performance-unnecessary-value-param)
#ifdef TIDRA_TEST_FAIL_CONTEXT
  // Test-only build: prove that the process entry survives a failing context.
  (void)assets;
  throw std::runtime_error("application context deliberately failed (test build)");
#else
  return AppContext{
      .settings = shipped_app_settings(),
      .assets = std::move(assets),
      .default_window_icon = default_window_icon(),
      .app_icon = std::nullopt,
      .package_info = shipped_package_identity(),
      .access_rules = PageAccessRules(),
      .pattern_scripts = {},
  };
#endif
}

}  // namespace tidra
