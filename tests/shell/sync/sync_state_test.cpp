// The state kept on disk: it reads back as written, and damaged files are errors.
#include <gtest/gtest.h>

#include "core/sync/sync_state.hpp"

namespace tidra::sync {
namespace {

// A state filled with values that are easy to lose on the way to disk and back. A new field in
// SyncState should get a telling value here too, or the round trip does not test it.
SyncState sample() {
  SyncState s;
  s.collection = "https://d.example/alice/tasks/";
  s.sync_token = "http://radicale.org/ns/sync/7";
  s.last_clear_ms = 1765843200000;
  s.reported_unparsable = {"/alice/tasks/bad.ics"};
  // Quotes, a non-ASCII letter, a negative fractional sort value and CRLF line ends, with no
  // parent. Entry "2" below has a parent and the opposite flags.
  s.base["1"] = {{"1", "t\u00e4sk \"q\"", true, std::nullopt, -2.5, 978307200000},
                 "/alice/tasks/1.ics",
                 "\"e1\"",
                 "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
                 true};
  s.base["2"] = {{"2", "sub", false, "1", 1, 0}, "/alice/tasks/2.ics", "", "raw", false};
  // Three different numbers, so that two fields swapped in writing or reading would show.
  s.seen["2"] = {{"2", "sub", false, "1", 1, 0}, 10, 20, 30};
  s.rejected["3"] = {"3", std::string(100000, 'x'), false, std::nullopt, 4, 0};
  // In a raw string the backslashes are part of the text. The list is JSON itself and must come
  // back with its own escapes untouched, not decoded once too often.
  s.agreed_list = R"([{"id":"1","text":"t\u00e4sk \"q\"","subtasks":[]}])";
  s.agreed_listing = "<?xml version=\"1.0\"?>\n<D:multistatus xmlns:D=\"DAV:\"/>";
  return s;
}

TEST(SyncStateFile, ReadsBackAsWritten) {
  const SyncState s = sample();
  const auto back = parse_state(serialise_state(s));
  // The error text is only evaluated when the assertion fails, so error() is not called on a good
  // result.
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(*back, s);
}

TEST(SyncStateFile, DamagedFilesAreErrors) {
  const std::string good = serialise_state(sample());
  // The cut-off entry is half of a valid file, as an interrupted write might leave it. Most of the
  // others are well-formed JSON, so the parser has to check types and ranges and not just syntax.
  const std::string damaged[] = {
      "",
      "{",
      "[]",
      good.substr(0, good.size() / 2),
      R"({"format":"something-else","version":1})",
      R"({"format":"tidra-sync-state","version":99})",
      // Fields of the wrong type, in the header and in the body.
      R"({"format":[],"version":1})",
      R"({"format":"tidra-sync-state","version":"1"})",
      R"({"format":"tidra-sync-state","version":1e300})",
      // Times beyond a 64-bit integer, or not whole.
      R"({"format":"tidra-sync-state","version":1,"collection":"c","syncToken":"","lastClear":5.5e65,"reportedUnparsable":[],"rejected":[],"base":[],"seen":[]})",
      R"({"format":"tidra-sync-state","version":1,"collection":"c","syncToken":"","lastClear":0,"reportedUnparsable":[],"rejected":[{"id":"1","text":"","completed":false,"parent":null,"sort":0,"created":1.5}],"base":[],"seen":[]})",
      R"({"format":"tidra-sync-state","version":1,"collection":"c","syncToken":"","lastClear":0,"reportedUnparsable":[],"agreedList":7,"rejected":[],"base":[],"seen":[]})",
      R"({"format":"tidra-sync-state","version":1,"collection":"c","syncToken":"","lastClear":0,"reportedUnparsable":[],"base":[{"item":{"id":1}}],"seen":[]})",
      R"({"format":"tidra-sync-state","version":1,"collection":"c","syncToken":"","lastClear":0,"reportedUnparsable":[],"base":[{"item":{"id":"","text":"","completed":false,"parent":null,"sort":0,"created":0},"href":"","etag":"","raw":"","cleared":false}],"seen":[]})",
  };
  // Damage must come back as an error value. An exception thrown by parse_state would fail the
  // test as well.
  for (const auto& text : damaged) EXPECT_FALSE(parse_state(text).has_value()) << text;
}

// The name must depend on the collection alone, so that a later start finds the same file and two
// collections do not share one.
TEST(SyncStateFile, OneFileNamePerCollection) {
  EXPECT_EQ(state_file_name("https://a/"), state_file_name("https://a/"));
  EXPECT_NE(state_file_name("https://a/"), state_file_name("https://b/"));
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // prefix.
  EXPECT_EQ(state_file_name("x").rfind("state-", 0), 0U);
}

}  // namespace
}  // namespace tidra::sync
