// The compiled-in settings record: AppSettings with its groups,
// WindowSettings, SecuritySettings,
// BuildSettings, BundleSettings, PackageIdentity.
//
// Member initialisers hold the WINDOW SHELL'S DEFAULTS; shipped_app_settings()
// and main_window_settings() (settings.cpp) hold this application's values.
// Nothing here is read from a file, the environment or the command line.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/semver.hpp"

namespace tidra {

// ---------------------------------------------------------------- window --

// The page a window shows: an application path, an external URL or a custom-scheme URL.
struct AppPathPage {
  std::string path;
};  // e.g. "index.html" (embedded assets)
struct ExternalUrlPage {
  std::string url;
};  // e.g. the development page
struct CustomProtocolPage {
  std::string url;
};
using WindowPage = std::variant<AppPathPage, ExternalUrlPage, CustomProtocolPage>;

struct PreventOverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// Keeping the window inside the screen: on/off, or a margin.
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

enum class WindowTheme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct LogicalPosition {
  double x = 0;
  double y = 0;
};
struct RgbaColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Vibrancy / blur material behind the window (absent here).
struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<RgbaColor> color;
};

struct WindowSettings {
  std::string label = "main";
  bool create = true;  // create at start-up
  WindowPage url = AppPathPage{"index.html"};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;  // native file drop handling
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Tidra App";  // the shell's placeholder
  bool fullscreen = false;
  bool focus = true;      // initial focus
  bool focusable = true;  // can take focus
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<WindowTheme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;  // window-button position
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;             // private browsing
  std::optional<std::string> parent;  // parent window label
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;  // secure scheme form
  std::optional<bool> devtools;
  std::optional<RgbaColor> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::filesystem::path> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
};

// -------------------------------------------------------------- security --

// A content-security policy: one policy text, or a map directive -> sources.
using CspDirectives = std::vector<std::pair<std::string, std::vector<std::string>>>;
using CspPolicy = std::variant<std::string, CspDirectives>;

// "Disable policy modification": on/off, or a list of directive names.
using DisablePolicyModification = std::variant<bool, std::vector<std::string>>;
// True when the switch excludes `directive` (e.g. "script-src") from modification.
bool policy_modification_disabled_for(const DisablePolicyModification& sw, std::string_view directive);

struct FileAssetScopeAllowDeny {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool require_literal_leading_dot = false;
};
using FileAssetScope = std::variant<std::vector<std::string>, FileAssetScopeAllowDeny>;

struct FileAssetAccess {
  FileAssetScope scope = std::vector<std::string>{};
  bool enable = false;
};

struct PlainBridgePattern {};
struct IsolatedBridgePattern {
  std::filesystem::path dir;
};
using BridgePattern = std::variant<PlainBridgePattern, IsolatedBridgePattern>;

struct SecuritySettings {
  std::optional<CspPolicy> csp;      // content-security policy
  std::optional<CspPolicy> dev_csp;  // development policy
  bool freeze_prototype = false;     // freeze prototypes
  DisablePolicyModification dangerous_disable_asset_csp_modification = false;
  FileAssetAccess asset_protocol;                                           // file asset access
  BridgePattern pattern = PlainBridgePattern{};                             // bridge pattern
  std::vector<std::string> capabilities;                                    // capability list (empty)
  std::optional<std::vector<std::pair<std::string, std::string>>> headers;  // extra response headers
};

// --------------------------------------------------------- app, build, ... --

struct TrayIconSettings {
  std::string id;
  std::filesystem::path icon_path;
  bool icon_as_template = false;
  bool menu_on_left_click = true;
  std::optional<std::string> title;
  std::optional<std::string> tooltip;
};

struct AppGroup {
  std::vector<WindowSettings> windows;  // window list
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool macos_private_api = false;
  bool with_global_api = false;    // global page API object
  bool enable_gtk_app_id = false;  // Linux application-id switch
};

struct PageDirectory {
  std::filesystem::path dir;
};
struct PageUrl {
  std::string url;
};
using FrontendDist = std::variant<PageDirectory, PageUrl, std::vector<std::filesystem::path>>;

struct BuildSettings {
  std::optional<std::string> dev_url;         // development page address
  std::optional<FrontendDist> frontend_dist;  // page directory
  std::optional<std::string> runner;
  std::optional<std::vector<std::string>> features;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  bool remove_unused_commands = false;  // command pruning
  std::vector<std::filesystem::path> additional_watch_folders;
};

struct PlatformBundleSettings {};  // per-platform packaging members: no texts of our own

struct BundleSettings {
  bool active = false;
  std::vector<std::string> icon;  // icon list, in order
  std::vector<std::string> resources;
  std::vector<std::string> external_bin;
  std::vector<std::string> file_associations;
  std::optional<std::string> copyright;  // legal notice
  std::optional<std::string> category;
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> license;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  PlatformBundleSettings macos_packaging, linux_packaging, ios_packaging, windows_packaging;
};

struct AppSettings {
  std::optional<std::string> schema;  // schema reference
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  AppGroup app;
  BuildSettings build;
  BundleSettings bundle;
  std::map<std::string, std::string> plugins;  // plug-in name -> JSON text
};

struct PackageIdentity {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;  // module name
};

// ------------------------------------------------------------- the values --

// The one window entry `main`.
WindowSettings main_window_settings();
// The whole shipped AppSettings. Throws FatalError if a
// compiled-in text (development page URL) fails to parse.
AppSettings shipped_app_settings();
// The PackageIdentity; its version text "0.1.0" is parsed as a SemVer
// (throws FatalError if it does not parse).
PackageIdentity shipped_package_identity();

// Compiled-in texts, usable by other parts of the shell.
inline constexpr std::string_view kProductName = "Tidra";
inline constexpr std::string_view kVersionText = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.vendrix.lumora";
inline constexpr std::string_view kWindowTitle = "Lumora";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kDevPageUrl = "http://localhost:3000/";

}  // namespace tidra
