// The three-way merge: each field changed on either side or both, delete
// against edit, order, the id clash, the daily clear, and the guard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/sync/merge.hpp"
#include "core/sync/todo_reader.hpp"
#include "sync_fixtures.hpp"

namespace tidra::sync {
namespace {

using ::testing::HasSubstr;
// The three times must stay in this order, because "later" in these tests means before or after
// kLocalEdit. The dates in stamp() are chosen to fit them.
constexpr std::int64_t kBefore = 1765800000000;  // when base and both sides last agreed
constexpr std::int64_t kLocalEdit = 1765850000000;
constexpr std::int64_t kNow = 1765900000000;

// Maps a time to one of three fixed dates instead of formatting it. kLocalEdit is 01:53:20 on 16
// December, so kLocalEdit - 1000 becomes midnight, before the local edit, and kNow - 1000 becomes
// 10:00, after it.
std::string stamp(std::int64_t ms) {
  // LAST-MODIFIED of a server edit at `ms`
  return "LAST-MODIFIED:" + std::string(ms == kBefore     ? "20251215T120000Z"
                                        : ms < kLocalEdit ? "20251216T000000Z"
                                                          : "20251216T100000Z");
}

// The defaults let a case name only what matters: {"1", "oat milk"} is an open top-level item.
struct Item {
  std::string id{}, text{};
  bool completed = false;
  std::string parent{};
  double sort = 0;
};

// The ETag is made from the id and the time, not from the text. A test that edits an agreed item
// on the server therefore also sets `remote_changed`, or the object would keep its old ETag.
// `extra` stands for another client's property that an upload has to keep.
RemoteObject as_object(const Item& i, std::int64_t changed, const std::string& extra = "DESCRIPTION:keep me") {
  std::string lines =
      "SUMMARY:" + i.text + "\n" + stamp(changed) + "\nX-APPLE-SORT-ORDER:" + std::to_string(static_cast<long>(i.sort));
  if (i.completed) lines += "\nSTATUS:COMPLETED";
  if (!i.parent.empty()) lines += "\nRELATED-TO;RELTYPE=PARENT:" + i.parent;
  if (!extra.empty()) lines += "\n" + extra;
  return {"/cal/" + i.id + ".ics", "\"" + i.id + "-" + std::to_string(changed) + "\"", testing::todo(i.id, lines)};
}

// A cycle's world: what was agreed, what the page holds, what the server holds.
struct World {
  // The order of `local` is the order on the page; its `sort` values are never handed on.
  std::vector<Item> base, local, remote;
  std::map<std::string, std::int64_t> remote_changed{};  // id -> LAST-MODIFIED (default: kBefore)
  std::int64_t last_clear = 0;

  // Plays one cycle in its real order: set up the agreed state, observe the page, read the server,
  // merge. `kept`, if given, receives the state as it stands after the merge.
  MergeOutcome run(SyncState* kept = nullptr) {
    SyncState state;
    state.collection = "https://dav.example/cal/";
    std::vector<RemoteObject> base_objects;
    base_objects.reserve(base.size());
    for (const Item& i : base) base_objects.push_back(as_object(i, kBefore));
    // The base is built with the same functions as the server's side, so an unchanged item is
    // equal on both, down to its ETag and raw text.
    for (const auto& [id, t] : build_remote_list(base_objects).todos) {
      state.base[id] = {t.item, t.object.href, t.object.etag, t.object.raw, false};
      // The page is noted as last seen with the agreed items, so whatever observe_local finds
      // different is the edit that the test made.
      state.seen[id] = {t.item, 0, 0, 0};
    }
    std::vector<LocalEntry> entries;
    entries.reserve(local.size());
    for (const Item& i : local) entries.push_back({i.id, i.text, i.completed, i.parent});
    // Dates the page's changes with kLocalEdit, the time that a server's LAST-MODIFIED is weighed
    // against.
    const auto local_items = observe_local(state, entries, last_clear, kLocalEdit);
    std::vector<RemoteObject> objects;
    for (const Item& i : remote) {
      const auto changed = remote_changed.contains(i.id) ? remote_changed.at(i.id) : kBefore;
      objects.push_back(as_object(i, changed));
    }
    // Kept in the World so that a test can compare the ETags in the outcome with those the server
    // held.
    remote_list = build_remote_list(objects);
    MergeOutcome out = merge({state, local_items, remote_list, state.collection, kNow, nullptr});
    if (kept) *kept = state;
    return out;
  }
  RemoteList remote_list{};
};

// The pointer leads into `out` and is valid only as long as that lives. Null means that nothing is
// sent for this item, which several tests expect.
const Upload* upload_of(const MergeOutcome& out, const std::string& id) {
  for (const auto& u : out.uploads)
    if (u.id == id) return &u;
  return nullptr;
}

// As upload_of, but for what the page is told to add or change.
const PatchUpsert* upsert_of(const MergeOutcome& out, const std::string& id) {
  for (const auto& u : out.patch.upserts)
    if (u.id == id) return &u;
  return nullptr;
}

// Includes a subtask that has the same sort value as its parent, which must not count as a
// conflict because the two are not siblings.
TEST(Merge, NothingChangedMeansNoRequestsAndNoPatch) {
  World w{{{"1", "a", false, "", 1}, {"2", "b", false, "", 2}, {"3", "c", false, "1", 1}}, {}, {}, {}};
  w.local = w.remote = w.base;
  const auto out = w.run();
  EXPECT_TRUE(out.uploads.empty());
  EXPECT_TRUE(out.removals.empty());
  EXPECT_TRUE(out.patch.empty());
}

// Of `merged` only the text and the completed flag are compared.
struct FieldCase {
  const char* name;
  Item local, remote;
  bool remote_later;
  Item merged;
};

class FieldMerge : public ::testing::TestWithParam<FieldCase> {};

// Each case starts from an open item "milk" and checks three things: the newly agreed state, what
// the server is sent, and what the page is told.
TEST_P(FieldMerge, EachFieldTakesTheSideThatChangedItOrTheLaterChange) {
  const FieldCase& c = GetParam();
  World w{{{"1", "milk", false, "", 1}}, {c.local}, {c.remote}, {}};
  // Both times lie after the last agreement; they differ only in whether the server's change came
  // after the local edit or before it.
  w.remote_changed["1"] = c.remote_later ? kNow - 1000 : kLocalEdit - 1000;
  const auto out = w.run();
  const BaseEntry& agreed = out.next_base.at("1");
  EXPECT_EQ(agreed.item.text, c.merged.text);
  EXPECT_EQ(agreed.item.completed, c.merged.completed);
  // The server gets the merge wherever it differs from what it holds.
  const bool server_differs = c.merged.text != c.remote.text || c.merged.completed != c.remote.completed;
  // The upload is checked in both directions: it must exist when the server lacks the merge and
  // must not when the server already has it.
  ASSERT_EQ(upload_of(out, "1") != nullptr, server_differs);
  if (server_differs) {
    const auto read = read_todo(upload_of(out, "1")->body);
    EXPECT_EQ(read->summary, c.merged.text);
    EXPECT_EQ(read->completed, c.merged.completed);
    EXPECT_THAT(upload_of(out, "1")->body, HasSubstr("DESCRIPTION:keep me"));
    // The condition names the version that was merged, so a change made on the server in the
    // meantime makes the upload fail instead of being overwritten.
    EXPECT_EQ(upload_of(out, "1")->if_match, w.remote_list.todos.at("1").object.etag);
  }
  const bool page_differs = c.merged.text != c.local.text || c.merged.completed != c.local.completed;
  ASSERT_EQ(upsert_of(out, "1") != nullptr, page_differs);
  if (page_differs) {
    const PatchUpsert* u = upsert_of(out, "1");
    // The patch carries only the fields that the page lacks; one that is already right stays
    // unset.
    EXPECT_EQ(u->text.has_value(), c.merged.text != c.local.text);
    EXPECT_EQ(u->completed.has_value(), c.merged.completed != c.local.completed);
  }
}

// The time matters only when both sides changed the same field: oat against soy goes to the later
// one. In "completed_here" the server's object is later but its flag is unchanged, so the local
// tick wins. A retype on one side and a tick on the other are both kept.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldMerge,
    ::testing::Values(
        FieldCase{"text_here", {"1", "oat milk", false, "", 1}, {"1", "milk", false, "", 1}, false, {"1", "oat milk"}},
        FieldCase{"text_there", {"1", "milk", false, "", 1}, {"1", "soy milk", false, "", 1}, false, {"1", "soy milk"}},
        FieldCase{"text_both_remote_later", {"1", "oat", false, "", 1}, {"1", "soy", false, "", 1}, true, {"1", "soy"}},
        FieldCase{"text_both_local_later", {"1", "oat", false, "", 1}, {"1", "soy", false, "", 1}, false, {"1", "oat"}},
        FieldCase{"completed_here", {"1", "milk", true, "", 1}, {"1", "milk", false, "", 1}, true, {"1", "milk", true}},
        FieldCase{
            "completed_there", {"1", "milk", false, "", 1}, {"1", "milk", true, "", 1}, false, {"1", "milk", true}},
        FieldCase{"complete_here_retype_there",
                  {"1", "milk", true, "", 1},
                  {"1", "2 l milk", false, "", 1},
                  true,
                  {"1", "2 l milk", true}},
        FieldCase{"retype_here_complete_there",
                  {"1", "2 l milk", false, "", 1},
                  {"1", "milk", true, "", 1},
                  true,
                  {"1", "2 l milk", true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Merge, AnEditBeatsADelete) {
  // Deleted here, edited there: it comes back to the page.
  World here{{{"1", "a", false, "", 1}}, {}, {{"1", "a (edited)", false, "", 1}}, {}};
  here.remote_changed["1"] = kNow - 1000;
  const auto back = here.run();
  EXPECT_TRUE(back.removals.empty());
  ASSERT_NE(upsert_of(back, "1"), nullptr);
  EXPECT_EQ(upsert_of(back, "1")->text, "a (edited)");

  // Deleted there, edited here: uploaded again as a new object from the agreed text.
  World there{{{"1", "a", false, "", 1}}, {{"1", "a (edited)", false, "", 1}}, {}, {}};
  const auto again = there.run();
  ASSERT_NE(upload_of(again, "1"), nullptr);
  // The old object is gone from the server, so a condition on its ETag could never be met.
  EXPECT_FALSE(upload_of(again, "1")->if_match.has_value());
  EXPECT_THAT(upload_of(again, "1")->body, HasSubstr("DESCRIPTION:keep me"));
  EXPECT_TRUE(again.patch.deletes.empty());
}

TEST(Merge, UneditedDeletesReachTheOtherSide) {
  World here{{{"1", "a", false, "", 1}, {"2", "b", false, "", 2}, {"3", "c", false, "", 3}},
             {{"2", "b", false, "", 2}, {"3", "c", false, "", 3}},
             {{"1", "a", false, "", 1}, {"2", "b", false, "", 2}, {"3", "c", false, "", 3}},
             {}};
  // Item 1 is unchanged on the server, so the local delete stands. The removal carries the ETag,
  // so an edit that arrives in between is not deleted with it.
  const auto out = here.run();
  ASSERT_EQ(out.removals.size(), 1U);
  EXPECT_EQ(out.removals[0].href, "/cal/1.ics");
  EXPECT_EQ(out.removals[0].etag, here.remote_list.todos.at("1").object.etag);
  // One of three objects is below the limit for asking; the next two tests remove two of three and
  // are above it.
  EXPECT_FALSE(needs_confirmation(out));

  World there{here.base, here.base, {{"2", "b", false, "", 2}, {"3", "c", false, "", 3}}, {}};
  const auto gone = there.run();
  EXPECT_EQ(gone.patch.deletes, std::vector<std::string>{"1"});
}

TEST(Merge, DeletingATaskDeletesItsSubtasksOnTheServer) {
  World w{{{"1", "task", false, "", 1}, {"2", "sub", false, "1", 1}, {"3", "other", false, "", 2}},
          {{"3", "other", false, "", 2}},
          {},
          {}};
  w.remote = w.base;
  const auto out = w.run();
  // A set, because the order of the removals is not part of what is promised.
  std::set<std::string> removed;
  for (const auto& r : out.removals) removed.insert(r.id);
  EXPECT_EQ(removed, (std::set<std::string>{"1", "2"}));
  EXPECT_TRUE(needs_confirmation(out));  // two of three server objects
}

TEST(Merge, NeverEmptiesAListWithoutAsking) {
  World w{{{"1", "a", false, "", 1}, {"2", "b", false, "", 2}, {"3", "c", false, "", 3}}, {}, {}, {}};
  w.local = w.base;
  // The guard also works toward the page: a server that suddenly lacks most of the list must not
  // empty it without a question.
  w.remote = {{"3", "c", false, "", 3}};
  EXPECT_TRUE(needs_confirmation(w.run()));  // two of three local items would go
}

// With no base entry for 100, the two tasks merely happen to share an id. The server's keeps it,
// since other clients know it by that id, and the local one moves.
TEST(Merge, IncomingIdHeldByADifferentLocalItemKeepsItAndTheLocalOneIsRenamed) {
  World w{
      {}, {{"100", "mine", false, "", 1}, {"101", "my sub", false, "100", 1}}, {{"100", "theirs", false, "", 1}}, {}};
  const auto out = w.run();
  ASSERT_EQ(out.patch.renames.size(), 1U);
  // The new id is taken from the outcome, not fixed here; the test only requires that it differs
  // and is used the same way everywhere.
  const std::string fresh = out.patch.renames[0].to;
  EXPECT_EQ(out.patch.renames[0].from, "100");
  EXPECT_NE(fresh, "100");
  ASSERT_NE(upsert_of(out, "100"), nullptr);
  EXPECT_EQ(upsert_of(out, "100")->text, "theirs");
  ASSERT_NE(upload_of(out, fresh), nullptr);
  EXPECT_EQ(read_todo(upload_of(out, fresh)->body)->summary, "mine");
  // The subtask follows its renamed task on the server.
  ASSERT_NE(upload_of(out, "101"), nullptr);
  EXPECT_EQ(read_todo(upload_of(out, "101")->body)->parent_uid, fresh);
}

// Unlike the clash above, equal content under the same id is taken as one item, for instance when
// a list is connected for a second time.
TEST(Merge, TheSameItemOnBothSidesWithoutBaseIsNotDuplicated) {
  World w{{}, {{"100", "same", false, "", 1}}, {{"100", "same", false, "", 1}}, {}};
  const auto out = w.run();
  EXPECT_TRUE(out.patch.renames.empty());
  EXPECT_TRUE(out.uploads.empty());
}

TEST(Merge, NewItemsOnEitherSide) {
  World w{{}, {{"1", "here", false, "", 0}, {"2", "sub here", true, "1", 0}}, {{"9", "there", false, "", 5}}, {}};
  const auto out = w.run();
  ASSERT_NE(upload_of(out, "1"), nullptr);
  // A new object is placed at the collection's address plus its id and ".ics", and without
  // If-Match, as there is no earlier version.
  EXPECT_EQ(upload_of(out, "1")->href, "https://dav.example/cal/1.ics");
  EXPECT_FALSE(upload_of(out, "1")->if_match.has_value());
  EXPECT_TRUE(read_todo(upload_of(out, "2")->body)->completed);
  ASSERT_NE(upsert_of(out, "9"), nullptr);
  // An item that is new to the page gets every field, completed = false included. The unset parent
  // means the top level.
  EXPECT_EQ(*upsert_of(out, "9"), (PatchUpsert{"9", std::nullopt, "there", false}));
}

TEST(Merge, AMoveUploadsOnlyTheItemsWhoseValueChanged) {
  World w{{{"1", "a", false, "", 10}, {"2", "b", false, "", 20}, {"3", "c", false, "", 30}, {"4", "d", false, "", 40}},
          {},
          {},
          {}};
  w.remote = w.base;
  // Positions are now 1, 4, 2, 3 with the agreed values 10, 40, 20, 30. Giving item 4 any value
  // between 10 and 20 restores a rising order, so the other three need no upload.
  w.local = {w.base[0], w.base[3], w.base[1], w.base[2]};  // d moved up to second place
  const auto out = w.run();
  ASSERT_EQ(out.uploads.size(), 1U);
  EXPECT_EQ(out.uploads[0].id, "4");
  const auto sort = read_todo(out.uploads[0].body)->sort_order;
  // Only the range is checked, not the exact number chosen.
  EXPECT_GT(*sort, 10);
  EXPECT_LT(*sort, 20);
  EXPECT_TRUE(out.patch.orders.empty());  // the page already shows this order
}

TEST(Merge, OrderFromTheServerReachesThePage) {
  World w{{{"1", "a", false, "", 10}, {"2", "b", false, "", 20}}, {}, {}, {}};
  w.local = w.base;
  // The server moved item 1 from 10 to 30, behind item 2 at 20, so the page has to show 2 before
  // 1.
  w.remote = {{"1", "a", false, "", 30}, {"2", "b", false, "", 20}};
  w.remote_changed["1"] = kNow - 1000;
  const auto out = w.run();
  ASSERT_EQ(out.patch.orders.size(), 1U);
  // The unset parent stands for the top level, and the ids are given in their full new order.
  EXPECT_EQ(out.patch.orders[0], (PatchOrder{std::nullopt, {"2", "1"}}));
  EXPECT_TRUE(out.uploads.empty());
}

TEST(Merge, TheDailyClearDeletesNothingOnTheServerAndClearedToDosStayAway) {
  World w{{{"1", "done", true, "", 1}, {"2", "its sub", false, "1", 1}, {"3", "open", false, "", 2}}, {}, {}, {}};
  w.remote = w.base;
  // Items 1 and 2 are missing from the page, which would otherwise read as two deletes. The clear
  // time noted in the next line is what tells them apart.
  w.local = {w.base[2]};
  w.last_clear = kLocalEdit - 5000;
  SyncState kept;
  const auto out = w.run(&kept);
  EXPECT_TRUE(out.removals.empty());
  EXPECT_TRUE(out.patch.upserts.empty());
  EXPECT_TRUE(out.next_base.at("1").cleared);
  // The subtask is still open itself, but it left the page together with its completed parent and
  // is marked with it.
  EXPECT_TRUE(out.next_base.at("2").cleared);

  // A completed to-do from elsewhere, finished before the last clear, is not brought in.
  World fresh{{}, {}, {{"7", "old and done", true, "", 1}}, {}};
  // The object dates from kBefore, so a clear at kNow would already have taken it off the page.
  fresh.last_clear = kNow;
  EXPECT_TRUE(fresh.run().patch.upserts.empty());
}

TEST(Merge, PatchJsonHasTheAgreedShapeAndOrder) {
  // Filled in a different order from the one in the text: renames come first, then deletes,
  // upserts and orders. A renamed item has thus freed its old id before an upsert brings another
  // item under it.
  RemotePatch patch;
  patch.upserts.push_back({"2", "1", "t\"x", std::nullopt});
  patch.orders.push_back({std::nullopt, {"1", "3"}});
  patch.deletes.emplace_back("4");
  patch.renames.push_back({"5", "6"});
  // The unset completed flag is left out of its upsert, while the unset parent of an order is
  // written as null. The quote in the text has to come out escaped.
  EXPECT_EQ(remote_patch_json(patch),
            R"({"changes":[{"from":"5","op":"renameId","to":"6"},{"id":"4","op":"delete"},)"
            R"({"id":"2","op":"upsert","parent":"1","text":"t\"x"},{"ids":["1","3"],"op":"order","parent":null}]})");
}

}  // namespace
}  // namespace tidra::sync
