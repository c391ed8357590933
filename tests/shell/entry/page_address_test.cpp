/*
 * Checks how a window's page setting becomes the address to load. An app path is joined to the
 * app's own origin, an external URL passes through unchanged, and the development flag switches an
 * app path to the local development server.
 */
#include "gtk/page_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.hpp"

namespace tidra::gtk {
namespace {

struct Case {
  const char* name;
  WindowPage page;
  bool use_dev_page;
  std::string expected;
};

TEST(PageAddress, FollowsThePageSettingAndTheBuildKind) {
  const AppSettings settings = shipped_app_settings();
  const Case cases[] = {
      {"shipped page is the origin's root", AppPathPage{"index.html"}, false, "tidra://localhost/"},
      {"other page joined to the origin", AppPathPage{"about.html"}, false, "tidra://localhost/about.html"},
      {"leading slash kept once", AppPathPage{"/about.html"}, false, "tidra://localhost/about.html"},
      {"external address as it is", ExternalUrlPage{"https://example.org/"}, false, "https://example.org/"},
      {"development build", AppPathPage{"index.html"}, true, "http://localhost:3000/"},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh window settings, so only the page and the flag differ between
    // cases.
    WindowSettings window = main_window_settings();
    window.url = c.page;
    EXPECT_EQ(page_address(settings, window, c.use_dev_page), c.expected) << c.name;
  }
}

TEST(PageAddress, ShippedWindowLoadsTheEmbeddedPage) {
  const AppSettings settings = shipped_app_settings();
  // front() on an empty list is undefined, hence the fatal check first.
  ASSERT_EQ(settings.app.windows.size(), 1U);
  EXPECT_EQ(page_address(settings, settings.app.windows.front(), false), "tidra://localhost/");
}

}  // namespace
}  // namespace tidra::gtk
