// The shapes other clients write: links made after the whole batch, either
// direction of RELATED-TO, grandchildren, missing parents, broken objects.
#include <gtest/gtest.h>

#include "core/sync/remote_list.hpp"
#include "sync_fixtures.hpp"

namespace tidra::sync {
namespace {

using testing::todo;

RemoteObject object(const std::string& uid, const std::string& lines = "") {
  return {"/cal/" + uid + ".ics", "\"e-" + uid + "\"",
          todo(uid, "SUMMARY:" + uid + (lines.empty() ? "" : "\n" + lines))};
}

// at() throws for an unknown uid, so a task lost from the list fails the test instead of passing
// as one without a parent.
std::optional<std::string> shown_parent(const RemoteList& list, const std::string& uid) {
  return list.todos.at(uid).item.parent;
}

TEST(RemoteList, ChildrenArrivingBeforeTheirParentAreLinked) {
  const RemoteList list = build_remote_list({object("child", "RELATED-TO;RELTYPE=PARENT:top"), object("top")});
  EXPECT_EQ(shown_parent(list, "child"), "top");
  EXPECT_EQ(shown_parent(list, "top"), std::nullopt);
}

TEST(RemoteList, ForeignLinkShapes) {
  struct Case {
    const char* name;
    std::vector<RemoteObject> objects;
    std::map<std::string, std::optional<std::string>> parents;
  };
  // An empty {} parent means top level. In the grandchild case c names b and b names a, yet c is
  // expected under a, because tasks are shown only one level deep. The x and y case must end with
  // both at top level, so following links upwards has to stop on a loop.
  const Case cases[] = {
      {"no reltype means parent", {object("a"), object("b", "RELATED-TO:a")}, {{"a", {}}, {"b", "a"}}},
      {"child named on the parent", {object("a", "RELATED-TO;RELTYPE=CHILD:b"), object("b")}, {{"a", {}}, {"b", "a"}}},
      {"grandchild under the top-level ancestor",
       {object("c", "RELATED-TO:b"), object("b", "RELATED-TO:a"), object("a")},
       {{"a", {}}, {"b", "a"}, {"c", "a"}}},
      {"missing parent is a task", {object("orphan", "RELATED-TO:gone")}, {{"orphan", {}}}},
      {"a link to itself is a task", {object("self", "RELATED-TO:self")}, {{"self", {}}}},
      {"a cycle of links shows as tasks",
       {object("x", "RELATED-TO:y"), object("y", "RELATED-TO:x")},
       {{"x", {}}, {"y", {}}}},
      {"sibling links are no parents",
       {object("a"), object("b", "RELATED-TO;RELTYPE=SIBLING:a")},
       {{"a", {}}, {"b", {}}}},
  };
  for (const auto& c : cases) {
    const RemoteList list = build_remote_list(c.objects);
    for (const auto& [uid, parent] : c.parents) EXPECT_EQ(shown_parent(list, uid), parent) << c.name << ": " << uid;
  }
}

TEST(RemoteList, GrandchildKeepsItsOwnRelatedTo) {
  const RemoteList list = build_remote_list({object("c", "RELATED-TO:b"), object("b", "RELATED-TO:a"), object("a")});
  // The shown parent of c is a, but its own link still says b. Both the parsed field and the raw
  // text must keep that, or the nesting another client wrote would be lost.
  EXPECT_EQ(list.todos.at("c").fields.parent_uid, "b");
  EXPECT_NE(list.todos.at("c").object.raw.find("RELATED-TO:b\r\n"), std::string::npos);
}

TEST(RemoteList, UnparsableObjectsAreSkippedAndTheRestIsRead) {
  // The bad object stops before its END lines. The event is complete but holds no VTODO, so it
  // appears in neither report. The last one repeats the uid "good", so its path lands in
  // duplicates and the list keeps one entry.
  std::vector<RemoteObject> objects = {
      object("good"),
      {"/cal/bad.ics", "\"1\"", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\n"},
      {"/cal/event.ics", "\"2\"", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:ev\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"/cal/dup.ics", "\"3\"", todo("good")}};
  const RemoteList list = build_remote_list(objects);
  EXPECT_EQ(list.todos.size(), 1U);
  EXPECT_TRUE(list.todos.contains("good"));
  EXPECT_EQ(list.unparsable, std::vector<std::string>{"/cal/bad.ics"});
  EXPECT_EQ(list.duplicates, std::vector<std::string>{"/cal/dup.ics"});
}

TEST(RemoteList, SortValuesCompareAsNumbersWithCreatedThenUidBreakingTies) {
  const RemoteList list = build_remote_list({object("a", "X-APPLE-SORT-ORDER:10"), object("b", "X-APPLE-SORT-ORDER:9"),
                                             object("c", "X-APPLE-SORT-ORDER:9\nCREATED:20010101T000000Z"),
                                             object("d", "CREATED:20010101T000005Z")});
  std::vector<const SyncItem*> items;
  items.reserve(list.todos.size());
  for (const auto& [uid, t] : list.todos) items.push_back(&t.item);
  std::sort(items.begin(), items.end(), [](auto* x, auto* y) { return sorts_before(*x, *y); });
  std::vector<std::string> order;
  order.reserve(items.size());
  for (const auto* i : items) order.push_back(i->id);
  // d falls back to CREATED (5 s after 2001): before 9 and 10, "10" > "9" as a number.
  EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "c", "a"}));
}

}  // namespace
}  // namespace tidra::sync
