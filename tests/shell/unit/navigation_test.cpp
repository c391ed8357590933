/*
 * Checks which documents the app's window may show and which address counts as the current one. An
 * address is reduced to its origin, the app's own origin comes from the settings and the kind of
 * build, and a navigation is judged by its kind and its target against that origin. The origin
 * also yields the address patterns for the app's documents. Separately, a small state object
 * follows the load events and gives out the committed address only while no load is pending.
 */
#include "core/navigation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tidra {
namespace {

// Both origins are written the way origin_of returns them, in lower case and without a slash at
// the end.
constexpr char kApp[] = "tidra://localhost";
constexpr char kDev[] = "http://localhost:3000";

TEST(OriginOf, SchemeAndAuthorityLowerCasedOrNone) {
  const struct {
    const char* address;
    std::optional<std::string> origin;
  } cases[] = {
      {"tidra://localhost/", "tidra://localhost"},
      {"tidra://localhost", "tidra://localhost"},
      {"TIDRA://LocalHost/index.html?x#y", "tidra://localhost"},
      {"http://127.0.0.1:8080/page", "http://127.0.0.1:8080"},
      {"http://localhost:3000/", "http://localhost:3000"},
      {"https://example.com?q", "https://example.com"},
      {"tidra://user@localhost/", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,<p>x</p>", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///tmp/x.html", std::nullopt},
      {"//localhost/", std::nullopt},
      {"", std::nullopt},
      {"1http://localhost/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_of(c.address), c.origin) << c.address;
}

TEST(AppOrigin, TheAppSchemeOrTheDevelopmentServer) {
  AppSettings settings = shipped_app_settings();
  EXPECT_EQ(app_origin(settings, false), kApp);
  EXPECT_EQ(app_origin(settings, true), kDev);
  // Without a server address, even a development build falls back to the app scheme.
  settings.build.dev_url.reset();
  EXPECT_EQ(app_origin(settings, true), kApp);
}

TEST(DecideNavigation, OnlyTheAppsOwnDocumentsAndNoNewWindows) {
  const struct {
    NavigationKind kind;
    const char* target;
    const char* origin;
    NavigationVerdict verdict;
  } cases[] = {
      {NavigationKind::Load, "tidra://localhost/", kApp, NavigationVerdict::Allow},
      {NavigationKind::Load, "tidra://localhost/index.html#top", kApp, NavigationVerdict::Allow},
      // the bare origin would load without the start-up scripts
      {NavigationKind::Load, "tidra://localhost", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "tidra://localhost?x", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "http://127.0.0.1:8000/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "https://example.com/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "tidra://localhost.example/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "tidra://localhost:1/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "tidra://other/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "file:///etc/passwd", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "data:text/html,x", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "about:blank", kApp, NavigationVerdict::Refuse},
      {NavigationKind::Load, "", kApp, NavigationVerdict::Refuse},
      {NavigationKind::NewWindow, "tidra://localhost/", kApp, NavigationVerdict::Refuse},
      {NavigationKind::NewWindow, "https://example.com/", kApp, NavigationVerdict::Refuse},
      // development builds: the dev server's origin instead
      {NavigationKind::Load, "http://localhost:3000/", kDev, NavigationVerdict::Allow},
      {NavigationKind::Load, "http://localhost:3001/", kDev, NavigationVerdict::Refuse},
      {NavigationKind::Load, "tidra://localhost/", kDev, NavigationVerdict::Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.kind, c.target, c.origin), c.verdict)
        << c.target << (c.kind == NavigationKind::NewWindow ? " (new window)" : "");
  }
}

TEST(AppDocumentPatterns, MatchTheOriginsPathsWithoutPort) {
  EXPECT_EQ(app_document_patterns(kApp), std::vector<std::string>{"tidra://localhost/*"});
  EXPECT_EQ(app_document_patterns(kDev), std::vector<std::string>{"http://localhost/*"});
}

// Starting a load hides the committed address without forgetting it. A commit replaces it and
// shows it at once, before the load has finished; finishing without a commit brings the earlier
// address back.
TEST(PageLoadState, CommittedAddressOnlyWhenNoLoadIsPending) {
  PageLoadState state;
  EXPECT_EQ(state.committed_address(), std::nullopt);  // nothing committed yet
  state.load_started();
  EXPECT_EQ(state.committed_address(), std::nullopt);
  state.load_committed("tidra://localhost/");
  EXPECT_EQ(state.committed_address(), "tidra://localhost/");
  state.load_finished();
  EXPECT_EQ(state.committed_address(), "tidra://localhost/");
  state.load_started();  // a reload or a new address: pending
  EXPECT_EQ(state.committed_address(), std::nullopt);
  state.load_finished();  // refused or failed before committing: the old page stays
  EXPECT_EQ(state.committed_address(), "tidra://localhost/");
}

}  // namespace
}  // namespace tidra
