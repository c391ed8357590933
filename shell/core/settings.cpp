/*
 * Builds the compiled-in settings and checks the texts among them that must parse.
 * shipped_app_settings starts from the defaults, fills in this application's values and the window
 * from main_window_settings, and insists that the development address passes is_absolute_url.
 * shipped_package_identity does the same for the version text; either failure throws FatalError,
 * so no partly filled record is returned.
 */
#include "core/settings.hpp"

#include <algorithm>
#include <cctype>

#include "core/fatal.hpp"

namespace tidra {
namespace {

// Accepts "scheme://host[:port][/path]" with a non-empty host and a port in
// range; enough to prove that the compiled-in development address is a URL.
bool is_absolute_url(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  const auto scheme = url.substr(0, sep);
  // An empty scheme was refused above, so scheme[0] exists. The cast is needed because the cctype
  // functions are undefined for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  auto rest = url.substr(sep + 3);
  const auto authority = rest.substr(0, rest.find_first_of("/?#"));
  // In "localhost:3000" the colon is at 9, which splits host from port. Without a colon this is
  // npos, and the whole authority becomes the host.
  const auto colon = authority.rfind(':');
  const auto host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  if (colon != std::string_view::npos) {
    const auto port = authority.substr(colon + 1);
    // At most five digits keeps value at 99999 or less, so it cannot overflow before the range
    // test.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return false;
  }
  return true;
}

}  // namespace

bool policy_modification_disabled_for(const DisablePolicyModification& sw, std::string_view directive) {
  // The bool form answers for every directive alike; the list form needs an exact name match.
  if (const auto* all = std::get_if<bool>(&sw)) return *all;
  const auto& list = std::get<std::vector<std::string>>(sw);
  return std::find(list.begin(), list.end(), directive) != list.end();
}

WindowSettings main_window_settings() {
  WindowSettings w;  // the window shell's defaults, then this window's own values
  w.label = std::string(kMainWindowLabel);
  w.title = std::string(kWindowTitle);
  // The start size lies within the limits set below: 600 in 480 to 800, and 800 in 600 to 1200.
  w.width = 600;
  w.height = 800;
  w.min_width = 480;
  w.min_height = 600;
  w.max_width = 800;
  w.max_height = 1200;
  w.center = true;
  w.title_bar_style = TitleBarStyle::Overlay;
  w.hidden_title = true;
  return w;
}

AppSettings shipped_app_settings() {
  AppSettings s;
  s.product_name = std::string(kProductName);
  s.version = std::string(kVersionText);
  s.identifier = std::string(kIdentifier);
  s.app.windows.push_back(main_window_settings());

  if (!is_absolute_url(kDevPageUrl)) throw FatalError("invalid development page address: " + std::string(kDevPageUrl));
  s.build.dev_url = std::string(kDevPageUrl);
  s.build.frontend_dist = PageDirectory{"../dist"};

  s.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  return s;
}

PackageIdentity shipped_package_identity() {
  const auto version = parse_semver(kVersionText);
  if (!version) throw FatalError("invalid package version: " + std::string(kVersionText));
  // Designated initialisers must follow the order in which the struct declares its members, or
  // this does not compile.
  return PackageIdentity{
      .name = std::string(kProductName),
      .version = *version,
      .authors = "Vendrix",
      .description = "Lumora as a native macOS desktop app",
      .crate_name = "lumora",
  };
}

}  // namespace tidra
