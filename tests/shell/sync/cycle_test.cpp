// Which requests a cycle makes, against a small in-memory CalDAV collection
// that answers as Radicale and Xandikos do (their error bodies included).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/sync/cycle.hpp"
#include "core/sync/todo_reader.hpp"
#include "core/sync/webdav_xml.hpp"
#include "fake_collection.hpp"
#include "sync_fixtures.hpp"

namespace tidra::sync {
namespace {

using ::testing::ElementsAre;
using testing::FakeCollection;
using testing::Flavour;
using testing::kCollection;

// Every cycle runs against this fixed clock, in milliseconds, so no result depends on when the
// tests run. Only the daily-clear test passes later times.
constexpr std::int64_t kNow = 1765900000000;

// One client as it lives between cycles. run() feeds all four fields to a new Cycle and writes
// back only the state. The local list changes only through apply() or by the test's own hand, as a
// user's edit would.
struct Machine {
  SyncState state;
  std::vector<LocalEntry> local;
  bool confirmed = false;
  std::int64_t last_clear = 0;
};

// The list as the page stores it: tasks in order, each with its subtasks.
std::string stored(const std::vector<LocalEntry>& local) {
  // Two passes, so a subtask may stand before its task in the vector. Only items without a parent
  // become entries here, so a subtask of a subtask would find no task below.
  nlohmann::json tasks = nlohmann::json::array();
  for (const LocalEntry& e : local)
    if (e.parent.empty())
      tasks.push_back(
          {{"id", e.id}, {"text", e.text}, {"completed", e.completed}, {"subtasks", nlohmann::json::array()}});
  for (const LocalEntry& e : local) {
    if (e.parent.empty()) continue;
    const auto task = std::find_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t["id"] == e.parent; });
    // ADD_FAILURE marks the test as failed but does not return, so the next check is still needed
    // to keep the end iterator from being dereferenced.
    if (task == tasks.end()) ADD_FAILURE() << "a subtask without its task: " << e.id;
    if (task != tasks.end())
      (*task)["subtasks"].push_back({{"id", e.id}, {"text", e.text}, {"completed", e.completed}});
  }
  // nlohmann's default object type sorts its keys, so equal lists give equal bytes and the first
  // item starts with "completed", "id", "subtasks", "text". The text edits in the stored-list test
  // rely on that order.
  return tasks.dump();
}

// Plays one whole cycle. The result's patch is returned but not applied: a test that goes on after
// a change on the server must hand it to apply() itself.
CycleResult run(Machine& m, FakeCollection& server, std::int64_t now = kNow) {
  // After a run the log holds that cycle's requests alone, which is why the tests can compare it
  // whole.
  server.log.clear();
  Cycle cycle({m.state, stored(m.local), std::string(kCollection), server.offers_sync, m.confirmed, m.last_clear, now});
  // The bound turns a cycle that never finishes into a failed expectation instead of a hanging
  // test. A request is only dereferenced while the cycle is not done.
  for (int guard = 0; guard < 1000 && !cycle.done(); ++guard) cycle.take_response(server.answer(*cycle.next_request()));
  EXPECT_TRUE(cycle.done());
  CycleResult result = cycle.result();
  // After any other end the old state stays, so the next run starts from the same base and finds
  // the same unsent changes again.
  if (result.end == CycleEnd::Synced) m.state = result.state;
  return result;
}

// Applies a patch the way the page would (enough for these tests).
void apply(Machine& m, const RemotePatch& patch) {
  // Renames go first, so that the deletes and upserts after them meet the new ids. If one patch
  // moved "5" to a new id and also brought another "5", the reverse order would overwrite the
  // local item. Subtasks follow through their parent field.
  for (const auto& r : patch.renames)
    for (auto& e : m.local) {
      if (e.id == r.from) e.id = r.to;
      if (e.parent == r.from) e.parent = r.to;
    }
  // Deleting a task takes its subtasks along, so stored() is not left with a subtask whose task is
  // gone.
  for (const auto& id : patch.deletes)
    std::erase_if(m.local, [&](const LocalEntry& e) { return e.id == id || e.parent == id; });
  // An upsert may carry only some fields, and an absent one leaves the local value alone. For an
  // id not yet in the list both text and completed must be set, because they are dereferenced
  // unchecked. New items go to the end, and an existing item keeps its parent.
  for (const auto& u : patch.upserts) {
    auto it = std::find_if(m.local.begin(), m.local.end(), [&](const LocalEntry& e) { return e.id == u.id; });
    if (it == m.local.end()) it = m.local.insert(m.local.end(), {u.id, *u.text, *u.completed, u.parent.value_or("")});
    if (u.text) it->text = *u.text;
    if (u.completed) it->completed = *u.completed;
  }
}

// Two items agreed on both sides, synced once.
void two_synced(Machine& m, FakeCollection& server) {
  // The ids become the object names 1.ics and 2.ics that the tests look up. A failed ASSERT here
  // leaves only this helper, and the calling test carries on.
  m.local = {{"1", "milk", false, ""}, {"2", "bread", false, ""}};
  ASSERT_EQ(run(m, server).end, CycleEnd::Synced);
  ASSERT_EQ(server.objects.size(), 2U);
}

// An empty state has no sync token, so the cycle opens with a PROPFIND even though this server
// offers sync-collection. The uploads carry if-none-match, so they can create an object but not
// replace one.
TEST(Cycle, FirstSyncUploadsEveryItemAsANewObject) {
  FakeCollection server;
  Machine m;
  m.local = {{"1", "milk", false, ""}, {"2", "eggs", true, "1"}};
  const auto result = run(m, server);
  EXPECT_EQ(result.end, CycleEnd::Synced);
  EXPECT_THAT(server.log, ElementsAre("PROPFIND /alice/tasks/", "PUT /alice/tasks/1.ics if-none-match",
                                      "PUT /alice/tasks/2.ics if-none-match"));
  // Item 2 is a subtask of item 1 in the page, and the link must survive as the parent UID in its
  // own object.
  EXPECT_EQ(read_todo(server.objects.at("/alice/tasks/2.ics").second)->parent_uid, "1");
  // The base must hold the server's current ETag, since later writes to this object are
  // conditional on it.
  EXPECT_EQ(m.state.base.at("1").etag, server.objects.at("/alice/tasks/1.ics").first);
  EXPECT_FALSE(m.state.sync_token.empty());
}

// With a sync token the single request is a REPORT, without sync-collection it is a PROPFIND. Both
// must leave the patch empty.
TEST(Cycle, AnIdleCycleIsOneRequest) {
  for (const bool offers_sync : {true, false}) {
    FakeCollection server;
    server.offers_sync = offers_sync;
    Machine m;
    two_synced(m, server);
    const auto result = run(m, server);
    EXPECT_EQ(result.end, CycleEnd::Synced);
    EXPECT_EQ(server.log.size(), 1U) << offers_sync;
    EXPECT_EQ(server.log[0], offers_sync ? "REPORT /alice/tasks/" : "PROPFIND /alice/tasks/");
    EXPECT_TRUE(result.patch.empty());
  }
}

// A server without sync-collection: once its ETag listing has agreed with
// the base, the same answer to the byte is not read again; any change there
// (an ETag of the same length included) still is, and a write here makes the
// next listing be read whole.
TEST(Cycle, AnUnchangedEtagListingIsNotReadAndAnyChangeInItIs) {
  // The change is a plain function pointer, so the lambdas below cannot capture and get the server
  // and the machine as arguments. The two counts are what the patch must hold for the page.
  struct Case {
    const char* name;
    void (*change)(FakeCollection&, Machine&);
    std::vector<std::string> requests;
    std::size_t upserts, deletes;
  };
  const std::vector<Case> cases = {
      {"changed there",
       [](FakeCollection& server, Machine&) {
         // Twelve characters replace twelve, so the object keeps its length and a comparison of
         // sizes would miss the edit.
         std::string raw = server.objects.at("/alice/tasks/1.ics").second;
         server.store("/alice/tasks/1.ics", raw.replace(raw.find("SUMMARY:milk"), 12, "SUMMARY:silk"));
       },
       {"PROPFIND /alice/tasks/", "REPORT /alice/tasks/"},
       1,
       0},
      {"deleted there",
       [](FakeCollection& server, Machine&) { server.objects.erase("/alice/tasks/2.ics"); },
       {"PROPFIND /alice/tasks/"},
       0,
       1},
      {"added there",
       [](FakeCollection& server, Machine&) { server.put("3", "SUMMARY:jam\nX-APPLE-SORT-ORDER:99"); },
       {"PROPFIND /alice/tasks/", "REPORT /alice/tasks/"},
       1,
       0},
      {"changed here",
       [](FakeCollection&, Machine& m) { m.local[0].text = "oat milk"; },
       {"PROPFIND /alice/tasks/", "PUT /alice/tasks/1.ics if-match"},
       0,
       0},
  };
  for (const Case& c : cases) {
    FakeCollection server;
    server.offers_sync = false;
    Machine m;
    two_synced(m, server);
    // two_synced() ended with writes, so the listing has to be read again and agree before it can
    // be kept. The assertion after this loop proves that it was, otherwise the case would not
    // exercise the shortcut.
    for (int idle = 0; idle < 2; ++idle) ASSERT_TRUE(run(m, server).patch.empty()) << c.name;
    ASSERT_FALSE(m.state.agreed_listing.empty()) << c.name;
    c.change(server, m);
    const auto result = run(m, server);
    EXPECT_EQ(result.end, CycleEnd::Synced) << c.name;
    EXPECT_EQ(server.log, c.requests) << c.name;
    EXPECT_EQ(result.patch.upserts.size(), c.upserts) << c.name;
    EXPECT_EQ(result.patch.deletes.size(), c.deletes) << c.name;
    // The state already counts the patch as agreed. Without applying it, the added item "3" would
    // be in the base but not in the page's list, and the next cycle would take it for a deletion
    // made here.
    apply(m, result.patch);
    // Settled again: idle, one request each.
    for (int idle = 0; idle < 2; ++idle) {
      const auto after = run(m, server);
      EXPECT_TRUE(after.patch.empty()) << c.name;
      EXPECT_THAT(server.log, ElementsAre("PROPFIND /alice/tasks/")) << c.name;
    }
    EXPECT_FALSE(m.state.agreed_listing.empty()) << c.name;
  }
}

// After idle cycles (which read nothing of a list stored just as it was
// agreed), any change to the stored text is read: a change to an item is
// sent, one the server does not hold (whether a card is expanded) is not.
TEST(Cycle, AnyChangeToTheStoredListAfterIdleCyclesIsRead) {
  // The edit works on the stored text itself, because Machine has no place for things like
  // "expanded".
  struct Case {
    const char* name;
    std::string (*change)(std::string);
    std::vector<std::string> requests;
  };
  // The new text is as long as the old one, so only a comparison of content can notice it.
  static const auto retype = [](std::string t) { return t.replace(t.find("milk"), 4, "silk"); };
  // The first "false" belongs to item 1, whose "completed" key comes first in the text.
  static const auto complete = [](std::string t) { return t.replace(t.find("false"), 5, "true"); };
  // Swapping milk and bread is expected to cost one PUT, for item 1 alone: moving one of the two
  // is enough to give the new order.
  static const auto reorder = [](std::string t) {
    nlohmann::json list = nlohmann::json::parse(t);
    std::swap(list[0], list[1]);
    t = list.dump();
    return t;
  };
  // Replacing zero characters is an insertion, here just before the first item's "subtasks" key.
  static const auto expand = [](std::string t) { return t.replace(t.find("\"subtasks\""), 0, R"("expanded":true,)"); };
  const std::vector<Case> cases = {
      {"one letter retyped", retype, {"REPORT /alice/tasks/", "PUT /alice/tasks/1.ics if-match"}},
      {"completed", complete, {"REPORT /alice/tasks/", "PUT /alice/tasks/1.ics if-match"}},
      {"moved", reorder, {"REPORT /alice/tasks/", "PUT /alice/tasks/1.ics if-match"}},
      {"expanded", expand, {"REPORT /alice/tasks/"}},
  };
  for (const Case& c : cases) {
    FakeCollection server;
    Machine m;
    two_synced(m, server);
    for (int idle = 0; idle < 2; ++idle) {
      // Cycles are built by hand in this test, since run() would write the text anew from m.local
      // and lose the edit made further down.
      Cycle cycle({m.state, stored(m.local), std::string(kCollection), true, false, 0, kNow});
      while (!cycle.done()) cycle.take_response(server.answer(*cycle.next_request()));
      ASSERT_TRUE(cycle.result().patch.empty()) << c.name;
      m.state = cycle.result().state;
    }
    server.log.clear();
    const std::string changed = c.change(stored(m.local));
    // Guards against an edit that changes nothing, which would make the "expanded" case pass
    // without testing it.
    ASSERT_NE(changed, stored(m.local)) << c.name;
    Cycle cycle({m.state, changed, std::string(kCollection), true, false, 0, kNow});
    while (!cycle.done()) cycle.take_response(server.answer(*cycle.next_request()));
    EXPECT_EQ(cycle.result().end, CycleEnd::Synced) << c.name;
    EXPECT_EQ(server.log, c.requests) << c.name;
    EXPECT_TRUE(cycle.result().patch.empty()) << c.name;
  }
}

// Passing the state through its file form stands for a restart. What the cycle needs to notice a
// local change must therefore be in the serialised state, also after an idle cycle in between.
TEST(Cycle, AfterARestartTheKeptStateStillFindsAChangeHere) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  m.state = *parse_state(serialise_state(m.state));
  run(m, server);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/"));
  m.state = *parse_state(serialise_state(m.state));
  m.local[1].text = "rye bread";
  run(m, server);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "PUT /alice/tasks/2.ics if-match"));
  EXPECT_EQ(read_todo(server.objects.at("/alice/tasks/2.ics").second)->summary, "rye bread");
}

// The base holds two items here, so reading a broken text as an empty list would look like the
// deletion of both. The cycle is done as soon as it is constructed, and list_unreadable tells this
// failure from others.
TEST(Cycle, AStoredListThatIsNotAListFailsBeforeAnyRequest) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  for (const std::string text : {"", "{}", R"([{"id":"1")", "not json"}) {
    const Cycle cycle({m.state, text, std::string(kCollection), true, false, 0, kNow});
    EXPECT_TRUE(cycle.done()) << text;
    EXPECT_EQ(cycle.result().end, CycleEnd::Failed) << text;
    EXPECT_TRUE(cycle.result().list_unreadable) << text;
  }
}

TEST(Cycle, AChangeThereIsFetchedAndReachesThePage) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  auto& [etag, raw] = server.objects.at("/alice/tasks/1.ics");
  raw.replace(raw.find("SUMMARY:milk"), 12, "SUMMARY:oat milk");
  server.store("/alice/tasks/1.ics", raw);
  const auto result = run(m, server);
  // The first REPORT asks what changed since the token, the second fetches the changed object.
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "REPORT /alice/tasks/"));
  ASSERT_EQ(result.patch.upserts.size(), 1U);
  EXPECT_EQ(result.patch.upserts[0].text, "oat milk");
}

TEST(Cycle, OneChangedItemHereAddsOneConditionalPut) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  m.local[1].completed = true;
  const auto result = run(m, server);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "PUT /alice/tasks/2.ics if-match"));
  EXPECT_TRUE(read_todo(server.objects.at("/alice/tasks/2.ics").second)->completed);
  // The base takes over the ETag of the write just made. With the old one, the next PUT of this
  // item would fail its if-match.
  EXPECT_EQ(m.state.base.at("2").etag, server.objects.at("/alice/tasks/2.ics").first);
}

TEST(Cycle, AnExpiredTokenFallsBackToAFullListingAndAppliesItsDeletions) {
  for (const Flavour flavour : {Flavour::Radicale, Flavour::Xandikos}) {
    FakeCollection server;
    server.flavour = flavour;
    Machine m;
    two_synced(m, server);
    server.objects.erase("/alice/tasks/2.ics");  // gone, and the token no longer covers it
    server.token_expired = true;
    const auto result = run(m, server);
    EXPECT_EQ(result.end, CycleEnd::Synced);
    EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "PROPFIND /alice/tasks/"));
    EXPECT_EQ(result.patch.deletes, std::vector<std::string>{"2"});
  }
}

// The extra GET supplies the ETag the PUT left out, so the base still ends up with the server's
// current one.
TEST(Cycle, APutWithoutEtagIsFollowedByAGet) {
  FakeCollection server;
  server.put_returns_etag = false;
  Machine m;
  m.local = {{"1", "milk", false, ""}};
  run(m, server);
  EXPECT_THAT(server.log,
              ElementsAre("PROPFIND /alice/tasks/", "PUT /alice/tasks/1.ics if-none-match", "GET /alice/tasks/1.ics"));
  EXPECT_EQ(m.state.base.at("1").etag, server.objects.at("/alice/tasks/1.ics").first);
}

TEST(Cycle, APreconditionFailedIsFetchedAndMergedAgainWithoutLoss) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  // Another client retypes "milk" between our listing and our write.
  m.local[0].completed = true;
  // Stepped by hand, because the other client's write has to fall between the listing and the PUT,
  // which run() gives no chance to do.
  Cycle cycle({m.state, stored(m.local), std::string(kCollection), true, false, 0, kNow});
  cycle.take_response(server.answer(*cycle.next_request()));  // listing: nothing new yet
  auto raw = server.objects.at("/alice/tasks/1.ics").second;
  raw.replace(raw.find("SUMMARY:milk"), 12, "SUMMARY:2 l milk");
  server.store("/alice/tasks/1.ics", raw);
  while (!cycle.done()) cycle.take_response(server.answer(*cycle.next_request()));
  // The PUT carried the ETag from before the other write, so the server turned it down. The cycle
  // does not merge at once but asks for another run.
  EXPECT_TRUE(cycle.result().run_again);
  m.state = cycle.result().state;
  run(m, server);  // the next cycle fetches it and merges
  // Against the base ("milk", open) the server changed only the text and this side only the
  // completed flag, so the merge must keep both changes.
  const auto read = read_todo(server.objects.at("/alice/tasks/1.ics").second);
  EXPECT_EQ(read->summary, "2 l milk");
  EXPECT_TRUE(read->completed);
}

TEST(Cycle, UidConflictNeverLoopsNorDuplicates) {
  for (const Flavour flavour : {Flavour::Radicale, Flavour::Xandikos}) {
    FakeCollection server;
    server.flavour = flavour;
    server.offers_sync = false;
    // Another machine's object holds UID 5 under another name, made after our listing.
    Machine m;
    // The listing is answered while the collection is still empty, so item 5 is to be uploaded as
    // new. By then its UID is taken by an object under another name, and the way out is a new id
    // for the local item.
    m.local = {{"5", "mine", false, ""}};
    Cycle cycle({m.state, stored(m.local), std::string(kCollection), false, false, 0, kNow});
    cycle.take_response(server.answer(*cycle.next_request()));
    server.store("/alice/tasks/other-name.ics", testing::todo("5", "SUMMARY:theirs"));
    while (!cycle.done()) cycle.take_response(server.answer(*cycle.next_request()));
    const auto& first = cycle.result();
    ASSERT_EQ(first.patch.renames.size(), 1U);
    m.state = first.state;
    apply(m, first.patch);
    // Several rounds, each with its patch applied, show that the rename settles. A cycle that
    // uploaded again each time would leave more objects behind.
    for (int i = 0; i < 3; ++i) apply(m, run(m, server).patch);
    // A multiset keeps repeats, so a second "mine" or "theirs" would show up in the comparison.
    std::multiset<std::string> summaries;
    for (const auto& [path, object] : server.objects) summaries.insert(read_todo(object.second)->summary);
    EXPECT_EQ(summaries, (std::multiset<std::string>{"mine", "theirs"}));
    EXPECT_EQ(m.local.size(), 2U);
    EXPECT_EQ(server.log.size(), 1U);  // settled: an idle cycle
  }
}

// A refused item is reported in errors, yet the cycle still ends as Synced, so run() keeps the
// state that remembers the refusal. The second cycle therefore sends no PUT and reports nothing.
TEST(Cycle, RefusedDataIsAnErrorAndNotRetried) {
  for (const Flavour flavour : {Flavour::Radicale, Flavour::Xandikos}) {
    FakeCollection server;
    server.flavour = flavour;
    server.refuse.insert("/alice/tasks/1.ics");
    Machine m;
    m.local = {{"1", "too big", false, ""}};
    const auto first = run(m, server);
    EXPECT_EQ(first.end, CycleEnd::Synced);
    ASSERT_EQ(first.errors.size(), 1U);
    const auto second = run(m, server);
    EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/"));
    EXPECT_TRUE(second.errors.empty());
    // The refusal holds for the content that was refused, not for the item: an edited text is
    // tried again.
    m.local[0].text = "smaller";  // a change is sent again
    server.refuse.clear();
    run(m, server);
    EXPECT_EQ(read_todo(server.objects.at("/alice/tasks/1.ics").second)->summary, "smaller");
  }
}

TEST(Cycle, SignInFailureAndOfflineEndTheCycleAndKeepTheBase) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  const SyncState before = m.state;
  m.local[0].text = "changed while offline";
  server.offline = true;
  EXPECT_EQ(run(m, server).end, CycleEnd::Offline);
  // The cycle gives up after its first unanswered request and does not go on to the PUT.
  EXPECT_EQ(server.log.size(), 1U);
  server.offline = false;
  server.wrong_password = true;
  EXPECT_EQ(run(m, server).end, CycleEnd::SignInFailed);
  EXPECT_EQ(m.state.base, before.base);
  // Back online, the change queued in the page's list arrives once.
  server.wrong_password = false;
  // The base still has the old text, so the item still differs from it and is sent now, without
  // any separate queue.
  EXPECT_EQ(run(m, server).end, CycleEnd::Synced);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "PUT /alice/tasks/1.ics if-match"));
  EXPECT_EQ(server.objects.size(), 2U);
}

// Both items are gone from the page but still in the base, which means two deletions on the
// server. The cycle stops to ask and reports the number in ask_server. Its state is not adopted,
// so the confirmed run finds the same two deletions again.
TEST(Cycle, ALargeDeletionAsksFirstAndWritesNothingUntilAllowed) {
  FakeCollection server;
  Machine m;
  two_synced(m, server);
  m.local.clear();
  const auto asked = run(m, server);
  EXPECT_EQ(asked.end, CycleEnd::AskDeletions);
  EXPECT_EQ(asked.ask_server, 2U);
  EXPECT_EQ(server.objects.size(), 2U);
  m.confirmed = true;
  EXPECT_EQ(run(m, server).end, CycleEnd::Synced);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/", "DELETE /alice/tasks/1.ics if-match",
                                      "DELETE /alice/tasks/2.ics if-match"));
  EXPECT_TRUE(server.objects.empty());
}

TEST(Cycle, TheDailyClearDeletesNothingOnTheServer) {
  FakeCollection server;
  Machine m;
  m.local = {{"1", "done", true, ""}, {"2", "open", false, ""}, {"3", "done too", true, ""}};
  run(m, server);
  m.local = {{"2", "open", false, ""}};
  // The clear lies after the first sync at kNow and before the next cycle at kNow + 2000. That is
  // how the missing completed items 1 and 3 are told from items the user deleted.
  m.last_clear = kNow + 1000;
  const auto result = run(m, server, kNow + 2000);
  EXPECT_EQ(result.end, CycleEnd::Synced);
  EXPECT_THAT(server.log, ElementsAre("REPORT /alice/tasks/"));
  EXPECT_EQ(server.objects.size(), 3U);
  EXPECT_TRUE(run(m, server, kNow + 3000).patch.empty());  // and they never come back
}

// The broken object has no END lines. It must not stop "ok" from arriving, and its bytes must stay
// as they were.
TEST(Cycle, AnUnparsableObjectIsReportedOnceAndTheRestSyncs) {
  FakeCollection server;
  server.store("/alice/tasks/broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:x\r\n");
  server.put("ok", "SUMMARY:fine");
  Machine m;
  const auto first = run(m, server);
  EXPECT_EQ(first.newly_unparsable, std::vector<std::string>{"/alice/tasks/broken.ics"});
  ASSERT_EQ(first.patch.upserts.size(), 1U);
  EXPECT_EQ(first.patch.upserts[0].id, "ok");
  apply(m, first.patch);
  // A full listing brings the broken object up once more, so the empty report shows that the state
  // remembers it.
  server.token_expired = true;  // list everything again
  EXPECT_TRUE(run(m, server).newly_unparsable.empty());
  EXPECT_EQ(server.objects.at("/alice/tasks/broken.ics").second, "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:x\r\n");
}

// No failure means no wait. The delay starts at 15 seconds and stays bounded: even the fiftieth
// attempt waits 900000 ms, a quarter of an hour.
TEST(Cycle, RetryDelaysGrowAndStop) {
  EXPECT_EQ(retry_delay_ms(0), 0);
  EXPECT_EQ(retry_delay_ms(1), 15000);
  EXPECT_EQ(retry_delay_ms(2), 30000);
  EXPECT_EQ(retry_delay_ms(50), 900000);
}

}  // namespace
}  // namespace tidra::sync
