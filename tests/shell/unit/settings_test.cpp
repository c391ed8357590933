// The compiled-in values that shape the window and the page's access.
#include <gtest/gtest.h>

#include "core/app_context.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

// Compares the app's window with a default-constructed WindowSettings. Checking d as well shows
// that these values are set by the app and are not simply inherited.
TEST(MainWindowSettings, ValuesThatDifferFromTheShellDefaults) {
  const WindowSettings w = main_window_settings();
  const WindowSettings d;  // the shell's defaults
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Lumora");
  EXPECT_NE(d.title, "Lumora");
  // The size and its limits: what the window does with them is in window_limits_test.
  EXPECT_TRUE(w.center);
  EXPECT_EQ(w.title_bar_style, TitleBarStyle::Overlay);
  EXPECT_TRUE(w.hidden_title);
  // One expression for several members: it is false only if none of them is set. A failure does
  // not say which member it was.
  EXPECT_FALSE(d.min_width || d.max_width || d.center || d.hidden_title);
}

// These values equal the defaults, but the window depends on them, so they are written out. A
// changed default would then fail here and not silently change the window.
TEST(MainWindowSettings, ValuesThatKeepTheShellDefaults) {
  const WindowSettings w = main_window_settings();
  EXPECT_TRUE(w.create);
  // The variant's type is checked first, because std::get would throw on another kind of page.
  ASSERT_TRUE(std::holds_alternative<AppPathPage>(w.url));
  EXPECT_EQ(std::get<AppPathPage>(w.url).path, "index.html");
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.focus && w.focusable && w.visible && w.decorations && w.shadow);
  EXPECT_FALSE(w.transparent || w.fullscreen || w.maximized || w.always_on_top || w.always_on_bottom);
  EXPECT_FALSE(w.incognito);       // persistent data store: local storage survives restarts
  EXPECT_FALSE(w.window_effects);  // opaque, no vibrancy
  EXPECT_FALSE(w.theme);           // follows the system appearance
  // For members that are optional, false means "not set", so the shell's own choice applies.
  EXPECT_FALSE(w.x || w.y || w.parent || w.proxy_url || w.background_color || w.devtools);
  EXPECT_FALSE(w.zoom_hotkeys_enabled || w.use_https_scheme || w.javascript_disabled || w.accept_first_mouse);
  EXPECT_TRUE(w.drag_drop_enabled && w.allow_link_preview);
  EXPECT_EQ(w.scroll_bar_style, ScrollBarStyle::Default);
}

// Pins the settings that are compiled into the app. A deliberate change to one of them has to be
// made here too, which keeps accidental edits from going unnoticed.
TEST(AppSettings, ShippedValues) {
  const AppSettings s = shipped_app_settings();
  EXPECT_EQ(s.product_name, "Tidra");
  EXPECT_EQ(s.version, "0.1.0");
  EXPECT_EQ(s.identifier, "com.vendrix.lumora");
  EXPECT_FALSE(s.main_binary_name || s.schema);
  // Exactly one window is expected, and the next line reads index 0, so a wrong count must stop
  // the test.
  ASSERT_EQ(s.app.windows.size(), 1U);
  EXPECT_EQ(s.app.windows[0].label, "main");
  EXPECT_FALSE(s.app.tray_icon);
  EXPECT_FALSE(s.app.macos_private_api || s.app.with_global_api || s.app.enable_gtk_app_id);

  const SecuritySettings& sec = s.app.security;
  EXPECT_FALSE(sec.csp);  // no policy: pages are served byte for byte
  EXPECT_FALSE(sec.dev_csp);
  EXPECT_FALSE(sec.freeze_prototype);
  // The switch is off in the shipped settings, so the question is answered with no for script-src.
  // The forms that the switch can take are tested in PolicyModificationSwitch below.
  EXPECT_FALSE(policy_modification_disabled_for(sec.dangerous_disable_asset_csp_modification, "script-src"));
  EXPECT_FALSE(sec.asset_protocol.enable);
  EXPECT_TRUE(std::holds_alternative<PlainBridgePattern>(sec.pattern));
  EXPECT_TRUE(sec.capabilities.empty());
  EXPECT_FALSE(sec.headers);

  EXPECT_EQ(s.build.dev_url, "http://localhost:3000/");
  // The test stops here if the member is empty, because the next line dereferences it.
  ASSERT_TRUE(s.build.frontend_dist);
  EXPECT_EQ(std::get<PageDirectory>(*s.build.frontend_dist).dir, "../dist");
  EXPECT_FALSE(s.build.remove_unused_commands);
  EXPECT_EQ(s.bundle.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                     "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_TRUE(s.plugins.empty());
}

// The setting is either a bool that holds for whichever directive is asked about or a list that
// holds just for the directives it names. With the list {style-src}, style-src is disabled and
// script-src is not.
TEST(PolicyModificationSwitch, OnOffOrList) {
  EXPECT_TRUE(policy_modification_disabled_for(true, "script-src"));
  EXPECT_FALSE(policy_modification_disabled_for(false, "style-src"));
  const DisablePolicyModification list = std::vector<std::string>{"style-src"};
  EXPECT_TRUE(policy_modification_disabled_for(list, "style-src"));
  EXPECT_FALSE(policy_modification_disabled_for(list, "script-src"));
}

TEST(PackageIdentity, ShippedValues) {
  const PackageIdentity id = shipped_package_identity();
  EXPECT_EQ(id.name, "Tidra");
  // The two empty braces are the pre-release and build parts. They matter because == on SemVer
  // compares build metadata as well.
  EXPECT_EQ(id.version, (SemVer{0, 1, 0, {}, {}}));
  EXPECT_EQ(id.description, "Lumora as a native macOS desktop app");
  EXPECT_EQ(id.crate_name, "lumora");
  EXPECT_FALSE(id.authors.empty());
}

// Checks that the parts end up in one context. The asset table is the test's own, so the single
// global hash comes from there, while the identifier, icon and version come from the compiled-in
// values.
TEST(BuildAppContext, FillsEveryMember) {
  const AppContext ctx = build_app_context(test::make_test_table());
  EXPECT_EQ(ctx.settings.identifier, "com.vendrix.lumora");
  EXPECT_TRUE(ctx.assets.contains("/index.html"));
  EXPECT_EQ(ctx.assets.global_hashes().size(), 1U);
  // 4096 bytes are 32 x 32 pixels of 4 bytes each, the same size that the WindowIcon test checks.
  EXPECT_EQ(ctx.default_window_icon.size(), 4096U);
  EXPECT_FALSE(ctx.app_icon);
  EXPECT_EQ(ctx.package_info.version.to_string(), "0.1.0");
  // Compares the count alone; which commands are allowed is not checked here.
  EXPECT_EQ(ctx.access_rules.allowed_commands().size(), kGrantedCommandCount);
  EXPECT_TRUE(ctx.pattern_scripts.empty());
}

TEST(WindowIcon, IsOpaqueSomewhere) {
  const auto icon = default_window_icon();
  ASSERT_EQ(icon.size(), 32U * 32U * 4U);
  bool any_opaque = false;
  // The fourth byte of each pixel is its alpha value, so the loop starts at 3 and steps by 4. One
  // pixel with alpha 255 is enough.
  for (std::size_t i = 3; i < icon.size(); i += 4) any_opaque |= icon[i] == 255;
  EXPECT_TRUE(any_opaque) << "the icon would be invisible";
}

}  // namespace
}  // namespace tidra
