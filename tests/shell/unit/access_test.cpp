/*
 * Pins down which page requests the shell answers. The grant table lists names such as
 * "plugin:window|title", PageAccessRules turns each into a grant for the local page in window
 * "main", and a request is then judged by its command, window, webview and origin. The Catalogue
 * tests check the command groups and permission names, and the Glob tests check pattern matching.
 * Adding or removing a grant means changing the per-group counts here together with
 * kGrantedCommandCount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "core/access.hpp"

namespace tidra {
namespace {

TEST(GrantTable, HoldsTheDefaultSetPlusStartDraggingAndSyncByGroup) {
  const auto names = granted_commands();
  EXPECT_EQ(names.size(), kGrantedCommandCount);
  // The sort order matters for the next check too: adjacent_find only sees equal neighbours, so it
  // finds every duplicate only in a sorted list.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "duplicate grant";

  std::map<std::string, int> per_group;
  for (auto name : names) {
    const auto parts = split_plugin_command(name);
    // A name that does not split is reported and skipped, so parts is never read while empty and
    // the remaining names are still counted.
    if (!parts) {
      ADD_FAILURE() << "not a plugin command: " << name;
      continue;
    }
    ++per_group[std::string(parts->first)];
  }
  // The counts add up to 96, so this check and the size check above can both hold only while
  // kGrantedCommandCount is 96. Moving a command from one group to another keeps the total but
  // fails here.
  const std::map<std::string, int> expected = {
      {"app", 7},       {"event", 4}, {"image", 5}, {"menu", 22},   {"path", 8},
      {"resources", 1}, {"sync", 7},  {"tray", 11}, {"webview", 4}, {"window", 27},
  };
  EXPECT_EQ(per_group, expected);
}

TEST(GrantTable, EveryGrantIsLocalForWindowMain) {
  const PageAccessRules rules;
  // The rules are keyed by command name, so an equal count shows that no granted name was lost or
  // merged when the table was turned into rules.
  EXPECT_EQ(rules.allowed_commands().size(), kGrantedCommandCount);
  EXPECT_TRUE(rules.denied_commands().empty());
  for (const auto& [name, grants] : rules.allowed_commands()) {
    // This has to stop the test, because the lines below read grants[0].
    ASSERT_EQ(grants.size(), 1U) << name;
    EXPECT_EQ(grants[0].origin, OriginKind::Local);
    EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"});
    // With no webview pattern the window alone decides, which is why the Table test expects a
    // request from window "main" and webview "other" to be allowed.
    EXPECT_TRUE(grants[0].webviews.empty());
  }
}

// One request and the decision it must get. The rows below fill the fields by position, so window
// comes before webview.
struct RequestCase {
  std::string command;
  std::string window;
  std::string webview;
  OriginKind origin;
  AccessDecision decision;
};

// NotAllowed is for a command that some group defines but that this window or origin does not
// hold; NotFound is for a name no group defines. So "plugin:sync|password" is NotFound although
// the sync group exists, while "plugin:window|set_title" is NotAllowed. Names and windows must
// match exactly: "Main", "main2" and a command with a trailing space all fail.
TEST(CheckPageRequest, Table) {
  const auto L = OriginKind::Local;
  const auto R = OriginKind::Remote;
  const auto A = AccessDecision::Allowed;
  const auto N = AccessDecision::NotAllowed;
  const auto F = AccessDecision::NotFound;
  const RequestCase cases[] = {
      {"plugin:window|start_dragging", "main", "main", L, A},
      {"plugin:window|internal_toggle_maximize", "main", "main", L, A},
      {"plugin:window|title", "main", "main", L, A},
      {"plugin:app|shell_version", "main", "main", L, A},
      {"plugin:menu|set_as_help_menu_for_nsapp", "main", "main", L, A},
      {"plugin:resources|close", "main", "other", L, A},  // the window pattern alone matches
      // sync answers the app's own page only
      {"plugin:sync|connect", "main", "main", L, A},
      {"plugin:sync|confirm_deletions", "main", "main", L, A},
      {"plugin:sync|connect", "main", "main", R, N},
      {"plugin:sync|sync_now", "other", "other", L, N},
      {"plugin:sync|password", "main", "main", L, F},
      // window setters are known but not granted
      {"plugin:window|set_title", "main", "main", L, N},
      {"plugin:window|close", "main", "main", L, N},
      {"plugin:window|minimize", "main", "main", L, N},
      {"plugin:window|set_size", "main", "main", L, N},
      {"plugin:window|toggle_maximize", "main", "main", L, N},
      {"plugin:window|set_effects", "main", "main", L, N},
      {"plugin:webview|create_webview_window", "main", "main", L, N},
      {"plugin:app|app_hide", "main", "main", L, N},
      // a granted command from another window or from a remote page
      {"plugin:window|start_dragging", "settings", "main", L, N},
      {"plugin:window|start_dragging", "Main", "Main", L, N},
      {"plugin:window|start_dragging", "main2", "main2", L, N},
      {"plugin:window|start_dragging", "", "", L, N},
      {"plugin:window|start_dragging", "main", "main", R, N},
      {"plugin:event|emit", "main", "main", R, N},
      // names that no group defines
      {"plugin:window|fly", "main", "main", L, F},
      {"plugin:nothing|close", "main", "main", L, F},
      {"window|start_dragging", "main", "main", L, F},
      {"plugin:window|", "main", "main", L, F},
      {"plugin:|start_dragging", "main", "main", L, F},
      {"plugin:window|start_dragging ", "main", "main", L, F},
      {"", "main", "main", L, F},
  };
  const PageAccessRules rules;
  for (const auto& c : cases) {
    // Two rows may share this text, such as sync|connect from a local and from a remote page; the
    // expected decision in the failure message tells them apart.
    SCOPED_TRACE(c.command + " from " + c.window);
    EXPECT_EQ(rules.decide(c.command, c.window, c.webview, c.origin), c.decision);
    // The two calls must agree: grants come back exactly when the decision is Allowed, and both
    // kinds of refusal give an empty result.
    EXPECT_EQ(rules.check_page_request(c.command, c.window, c.webview, c.origin).has_value(),
              c.decision == AccessDecision::Allowed);
  }
}

TEST(CheckPageRequest, RefusalTexts) {
  const PageAccessRules rules;
  // The decision comes from the rules instead of being written out, so this also ties the "not
  // allowed" text to a command that is really refused.
  const auto decision = rules.decide("plugin:window|set_title", "main", "main", OriginKind::Local);
  EXPECT_EQ(PageAccessRules::refusal_message(decision, "plugin:window|set_title"),
            "Command plugin:window|set_title not allowed by ACL");
  EXPECT_EQ(PageAccessRules::refusal_message(AccessDecision::NotFound, "plugin:window|fly"),
            "Command plugin:window|fly not found");
  // An allowed request has no refusal, so its text is empty.
  EXPECT_EQ(PageAccessRules::refusal_message(AccessDecision::Allowed, "plugin:window|title"), "");
}

TEST(CheckPageRequest, ReturnsTheMatchingGrant) {
  const PageAccessRules rules;
  const auto grants = rules.check_page_request("plugin:window|start_dragging", "main", "main", OriginKind::Local);
  // The result is dereferenced below, so a missing grant ends the test here.
  if (!grants) {
    ADD_FAILURE() << "no grant matched";
    return;
  }
  ASSERT_EQ(grants->size(), 1U);
  EXPECT_EQ(grants->front().windows, std::vector<std::string>{"main"});
}

// Lookups must still work after the rules have been moved to a new object, and must give the same
// answer when several threads ask at once.
TEST(CheckPageRequest, SafeFromSeveralThreadsAndAfterAMove) {
  PageAccessRules original;
  // The threads share this object by reference and call it only through const, so they do no
  // writing to it from here.
  const PageAccessRules rules(std::move(original));
  std::vector<std::thread> threads;
  // Each thread adds to its own element, so the counters need no lock as long as the vector is not
  // resized while they run.
  std::vector<int> accepted(4, 0);
  threads.reserve(4);
  // The lambda copies t because the loop changes it while earlier threads may already be running.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i)
        if (rules.check_page_request("plugin:window|internal_toggle_maximize", "main", "main", OriginKind::Local))
          ++accepted[t];
    });
  // Joining comes before the counters are read, and also before the threads are destroyed, since
  // destroying a joinable std::thread ends the program.
  for (auto& th : threads) th.join();
  EXPECT_EQ(accepted, std::vector<int>(4, 2000));
}

TEST(Catalogue, ManifestsHoldAllowAndDenyForEveryCommand) {
  const auto manifests = command_group_manifests();
  std::vector<std::string> groups;
  for (const auto& m : manifests) groups.emplace_back(m.group);
  // The order is part of the check: PermissionNamesUseHyphens takes the last manifest as the
  // window group.
  EXPECT_EQ(groups, (std::vector<std::string>{"app", "event", "image", "menu", "path", "resources", "sync", "tray",
                                              "webview", "window"}));
  for (const auto& m : manifests) {
    SCOPED_TRACE(std::string(m.group));
    const auto permissions = permissions_of(m);
    // Each command gives one allow and one deny permission, so a group of three commands must
    // yield six.
    EXPECT_EQ(permissions.size(), 2 * m.commands.size());
    // Every member of the default set names an allow- permission of this group.
    for (auto member : m.default_set) {
      const auto hit = std::find_if(permissions.begin(), permissions.end(), [&](const Permission& p) {
        return p.identifier == "core:" + std::string(m.group) + ":" + std::string(member);
      });
      ASSERT_NE(hit, permissions.end()) << member;
      // An allow permission carries its one command here, whereas a deny permission leaves this
      // list empty, as the set_title case in the next test shows.
      EXPECT_EQ(hit->commands_allow.size(), 1U);
    }
    // No command is listed twice.
    std::vector<std::string_view> commands(m.commands.begin(), m.commands.end());
    // Sorting a copy brings equal names together for adjacent_find and leaves the manifest's own
    // order alone.
    std::sort(commands.begin(), commands.end());
    EXPECT_EQ(std::adjacent_find(commands.begin(), commands.end()), commands.end());
  }
}

TEST(Catalogue, PermissionNamesUseHyphens) {
  // Underscores in the command become hyphens, and the prefix is joined on with one more.
  EXPECT_EQ(permission_name("allow", "internal_toggle_maximize"), "allow-internal-toggle-maximize");
  EXPECT_EQ(permission_name("deny", "set_title"), "deny-set-title");
  const auto& window = command_group_manifests().back();
  const auto permissions = permissions_of(window);
  const auto deny = std::find_if(permissions.begin(), permissions.end(),
                                 [](const Permission& p) { return p.identifier == "core:window:deny-set-title"; });
  ASSERT_NE(deny, permissions.end());
  EXPECT_EQ(deny->commands_deny, std::vector<std::string>{"set_title"});
  EXPECT_TRUE(deny->commands_allow.empty());
}

TEST(Catalogue, CoreDefaultSetOrderAndCapability) {
  const auto& core = core_manifest();
  EXPECT_EQ(core.set_name, "default");
  const std::vector<std::string_view> members(core.members.begin(), core.members.end());
  // The order is compared as well as the content. The sync group is absent, although it is in the
  // catalogue and seven of its commands are granted.
  EXPECT_EQ(members,
            (std::vector<std::string_view>{"core:path:default", "core:event:default", "core:window:default",
                                           "core:webview:default", "core:app:default", "core:image:default",
                                           "core:resources:default", "core:menu:default", "core:tray:default"}));
  const auto& capability = main_capability();
  EXPECT_EQ(capability.origin, OriginKind::Local);
  EXPECT_EQ(std::vector<std::string_view>(capability.windows.begin(), capability.windows.end()),
            std::vector<std::string_view>{"main"});
}

// A pattern must cover the whole text, and case counts. "*a*b" matches "xaxxb" with the stars
// taking "x" and "xx", but not "xaxxbx", where a character is left after the b. A star may also
// match nothing.
TEST(Glob, Patterns) {
  const struct {
    std::string pattern, text;
    bool match;
  } cases[] = {
      {"main", "main", true},  {"main", "main2", false},  {"main", "Main", false},   {"main", "", false},
      {"*", "", true},         {"*", "anything", true},   {"m*n", "main", true},     {"m*n", "mainx", false},
      {"ma?n", "main", true},  {"ma?n", "man", false},    {"[mn]ain", "nain", true}, {"[!m]ain", "main", false},
      {"[a-c]x", "bx", true},  {"[a-c]x", "dx", false},   {"\\*", "*", true},        {"\\*", "a", false},
      {"*a*b", "xaxxb", true}, {"*a*b", "xaxxbx", false}, {"[", "[", false},         {"a\\", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  EXPECT_TRUE(glob_valid("main"));
  // An unclosed bracket or a trailing backslash makes a pattern invalid. In the table above such
  // patterns match nothing, so "[" does not even match itself.
  EXPECT_FALSE(glob_valid("[abc"));
  EXPECT_FALSE(glob_valid("trailing\\"));
}

}  // namespace
}  // namespace tidra
