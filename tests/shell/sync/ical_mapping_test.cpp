// iCalendar <-> item mapping: reading what clients write, and patching a
// fetched object so that only Tidra's own lines change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/sync/ical_lines.hpp"
#include "core/sync/todo_reader.hpp"
#include "core/sync/todo_writer.hpp"
#include "sync_fixtures.hpp"

namespace tidra::sync {
namespace {

using testing::fixture;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::todo;

// The patched timestamps expected below spell out this moment as 20251216T160000Z, so they change
// with it.
constexpr std::int64_t kNow = 1765900800000;  // 2025-12-16T16:00:00Z

// The unfolded lines of an object's text, without DTSTAMP/LAST-MODIFIED/SEQUENCE.
std::vector<std::string> lines_except(const std::string& raw, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  // Works on content lines, so a folded property counts as one and is dropped or kept together
  // with its continuation lines.
  for (const auto& line : split_content_lines(raw)) {
    bool skip = false;
    // Only the property's name is compared, so SUMMARY;LANGUAGE=de is left out under "SUMMARY" as
    // well.
    for (const auto& n : names) skip = skip || line.name == n;
    // Cuts from the raw text rather than from parsed values, so a comparison also sees changes to
    // folds and parameters.
    if (!skip) out.push_back(raw.substr(line.begin, line.end - line.begin));
  }
  return out;
}

struct CompletionCase {
  const char* name;
  const char* lines;
  bool completed;
};

class CompletionReading : public ::testing::TestWithParam<CompletionCase> {};

// Clients mark completion in different ways: a status, a time or a percentage. Each is enough
// alone.
TEST_P(CompletionReading, AnyOneMarkerReadsAsCompleted) {
  const auto read = read_todo(todo("a", GetParam().lines));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->completed, GetParam().completed);
}

// The limits lie at 99 and 100 percent. A cancelled to-do counts as completed, and a COMPLETED
// time outweighs a status that still says IN-PROCESS.
INSTANTIATE_TEST_SUITE_P(Markers, CompletionReading,
                         ::testing::Values(CompletionCase{"none", "SUMMARY:x", false},
                                           CompletionCase{"needs_action", "STATUS:NEEDS-ACTION", false},
                                           CompletionCase{"in_process", "STATUS:IN-PROCESS\nPERCENT-COMPLETE:60",
                                                          false},
                                           CompletionCase{"status_only", "STATUS:COMPLETED", true},
                                           CompletionCase{"cancelled", "STATUS:CANCELLED", true},
                                           CompletionCase{"completed_time_only", "COMPLETED:20251201T100000Z", true},
                                           CompletionCase{"percent_only", "PERCENT-COMPLETE:100", true},
                                           CompletionCase{"percent_99", "PERCENT-COMPLETE:99", false},
                                           CompletionCase{"in_process_with_completed_time",
                                                          "STATUS:IN-PROCESS\nCOMPLETED:20251201T100000Z", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected values repeat what foreign_todo.ics holds, so an edit to that file has to be
// followed here and in the patching test that uses it.
TEST(TodoReading, ReadsTheOwnedFieldsOfAForeignObject) {
  const auto read = read_todo(fixture("foreign_todo.ics"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->uid, "foreign-7f3a");
  EXPECT_EQ(read->summary, "Steuererkl\u00e4rung, Teil 2");
  EXPECT_FALSE(read->completed);
  EXPECT_EQ(read->sort_order, -12.0);
  EXPECT_FALSE(read->parent_uid.has_value());
  EXPECT_FALSE(read->recurring);
}

TEST(TodoReading, RelationsAndSortOrder) {
  struct Case {
    const char* lines;
    std::optional<std::string> parent;
    std::vector<std::string> children;
  };
  // CHILD relations are collected in the order written. A SIBLING is neither parent nor child and
  // must not end up as either.
  const Case cases[] = {
      {"RELATED-TO;RELTYPE=PARENT:p1", "p1", {}},
      {"RELATED-TO:p2", "p2", {}},  // no RELTYPE means PARENT
      {"RELATED-TO;RELTYPE=CHILD:c1\nRELATED-TO;RELTYPE=CHILD:c2", std::nullopt, {"c1", "c2"}},
      {"RELATED-TO;RELTYPE=SIBLING:s1", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    const auto read = read_todo(todo("x", c.lines));
    ASSERT_TRUE(read.has_value()) << c.lines;
    EXPECT_EQ(read->parent_uid, c.parent) << c.lines;
    EXPECT_EQ(read->child_uids, c.children) << c.lines;
  }
  // The value is read as a decimal number, exponent included: 1e3 is 1000. A word leaves it unset
  // rather than 0, so the fallback on the creation time can still apply.
  EXPECT_EQ(read_todo(todo("x", "X-APPLE-SORT-ORDER:1e3"))->sort_order, 1000.0);
  EXPECT_FALSE(read_todo(todo("x", "X-APPLE-SORT-ORDER:soon"))->sort_order.has_value());
}

// The fallback counts seconds from the start of 2001: one minute past midnight on that day gives
// 60. With neither a sort order nor a creation time the result is 0.
TEST(TodoReading, MissingSortOrderFallsBackToCreatedSince2001) {
  const auto read = read_todo(todo("x", "CREATED:20010101T000100Z"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(effective_sort_order(*read), 60.0);
  EXPECT_EQ(effective_sort_order(*read_todo(todo("x"))), 0.0);
}

// The fixture also holds an override of one occurrence. Taking the first VTODO found would show
// that single date's text as the task.
TEST(TodoReading, RecurringToDoShowsItsMasterOnce) {
  const auto read = read_todo(fixture("recurring_todo.ics"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->summary, "Water the plants");  // the master, though the override comes first
  EXPECT_FALSE(read->completed);
  EXPECT_TRUE(read->recurring);
}

TEST(TodoReading, BrokenObjectsAreErrorsAndEventsAreNotToDos) {
  // In turn: no text, no calendar, a VTODO that is never closed, a missing UID, no VCALENDAR
  // around it, a zero byte in the UID, and a broken line. The zero byte needs the explicit length,
  // since a plain literal would end there: 17 + 13 + 9 + 11 + 15 = 65 bytes.
  const std::string broken[] = {
      "",
      "not a calendar",
      "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\r\nEND:VCALENDAR\r\n",
      "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:no uid\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
      "BEGIN:VTODO\r\nUID:a\r\nEND:VTODO\r\n",
      std::string("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\0b\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", 65),
      // A bare CR inside a value, as an XML answer hands it on: a line break.
      "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\r\nSUMMARY:Half\nread\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
  };
  for (const auto& text : broken) {
    const auto read = read_todo(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error().kind, ReadFailure::Unparsable) << text;
  }
  // This text is well formed but holds no to-do, and it has its own kind of failure so that a
  // caller can tell an event from a damaged object.
  const auto event = read_todo("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_FALSE(event.has_value());
  EXPECT_EQ(event.error().kind, ReadFailure::NotATodo);
}

// Retyping and completing a foreign object changes only the owned lines;
// everything else comes back byte for byte, folds and parameters included.
TEST(TodoPatching, ForeignPropertiesComeBackByteForByte) {
  const std::string raw = fixture("foreign_todo.ics");
  // Only the fields that are set get patched; the ones left unset keep what the object has.
  TodoEdit edit;
  edit.text = "Tax return; part 2, done\nreally";
  edit.completed = true;
  edit.sort_order = 5;
  const auto patched = patch_todo(raw, edit, kNow);
  ASSERT_TRUE(patched.has_value());

  // Besides the edited fields, this names the three properties that a patch renews as bookkeeping.
  // Everything not listed must be equal on both sides, in the same order.
  const std::vector<std::string> owned = {
      "SUMMARY", "STATUS",        "COMPLETED", "PERCENT-COMPLETE", "X-APPLE-SORT-ORDER",
      "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
  EXPECT_EQ(lines_except(*patched, owned), lines_except(raw, owned));

  const auto read = read_todo(*patched);
  ASSERT_TRUE(read.has_value());
  // The text went through escaping on writing and back on reading, so the semicolon, comma and
  // line feed have to survive the round trip.
  EXPECT_EQ(read->summary, "Tax return; part 2, done\nreally");
  EXPECT_TRUE(read->completed);
  EXPECT_EQ(read->sort_order, 5.0);
  // The LANGUAGE parameter belongs to the other client and stays, although the value behind it is
  // replaced.
  EXPECT_THAT(*patched, HasSubstr("\r\nSUMMARY;LANGUAGE=de:Tax return\\; part 2\\, done\\nreally\r\n"));
  EXPECT_THAT(*patched, HasSubstr("\r\nSTATUS:COMPLETED\r\n"));
  EXPECT_THAT(*patched, HasSubstr("\r\nPERCENT-COMPLETE:100\r\n"));
  EXPECT_THAT(*patched, HasSubstr("\r\nCOMPLETED:20251216T160000Z\r\n"));
  EXPECT_THAT(*patched, HasSubstr("\r\nLAST-MODIFIED:20251216T160000Z\r\n"));
  EXPECT_THAT(*patched, HasSubstr("\r\nSEQUENCE:5\r\n"));
  // New properties go before the alarm: properties precede sub-components.
  EXPECT_LT(patched->find("COMPLETED:2025"), patched->find("BEGIN:VALARM"));
}

// Any one marker reads as completed, so a single one left behind would leave the task done after
// it was reopened.
TEST(TodoPatching, ReopeningClearsAllThreeMarkers) {
  const std::string raw = todo("a", "STATUS:COMPLETED\nCOMPLETED:20251201T100000Z\nPERCENT-COMPLETE:100\nDUE:20251224");
  TodoEdit edit;
  edit.completed = false;
  const auto patched = patch_todo(raw, edit, kNow);
  ASSERT_TRUE(patched.has_value());
  EXPECT_THAT(*patched, HasSubstr("\r\nSTATUS:NEEDS-ACTION\r\n"));
  // The colon matters: it matches the COMPLETED property but not a status value, which is followed
  // by a line break.
  EXPECT_THAT(*patched, Not(HasSubstr("COMPLETED:")));
  EXPECT_THAT(*patched, Not(HasSubstr("PERCENT-COMPLETE")));
  EXPECT_THAT(*patched, HasSubstr("\r\nDUE:20251224\r\n"));
  EXPECT_FALSE(read_todo(*patched)->completed);
}

// The time tells when the task was really finished. Completing it again must not move it to kNow.
TEST(TodoPatching, CompletingKeepsAnExistingCompletedTime) {
  const std::string raw = todo("a", "COMPLETED:20240101T000000Z");
  TodoEdit edit;
  edit.completed = true;
  EXPECT_THAT(*patch_todo(raw, edit, kNow), HasSubstr("\r\nCOMPLETED:20240101T000000Z\r\n"));
}

// With nothing to change, not even the timestamps are renewed, so the result equals the input and
// need not be uploaded. An object without a VTODO still fails, even with an empty edit.
TEST(TodoPatching, EmptyEditLeavesTheTextAlone) {
  const std::string raw = fixture("foreign_todo.ics");
  EXPECT_EQ(patch_todo(raw, {}, kNow), raw);
  EXPECT_FALSE(patch_todo("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}, kNow).has_value());
}

// Master and override each have a SUMMARY, so the patch has to pick the right component and not
// the first line with that name.
TEST(TodoPatching, RecurringToDoPatchesOnlyTheMaster) {
  const std::string raw = fixture("recurring_todo.ics");
  TodoEdit edit;
  edit.text = "Water the cactus";
  const auto patched = patch_todo(raw, edit, kNow);
  ASSERT_TRUE(patched.has_value());
  EXPECT_THAT(*patched, HasSubstr("SUMMARY:Water the plants (late)\r\n"));  // the override untouched
  EXPECT_THAT(*patched, HasSubstr("RRULE:FREQ=WEEKLY;COUNT=10\r\n"));
  EXPECT_EQ(read_todo(*patched)->summary, "Water the cactus");
}

// Lines that the patch adds or rewrites have to end as the object's own do, or the text would mix
// two kinds of line breaks.
TEST(TodoPatching, KeepsBareLineFeedsWhenTheObjectUsesThem) {
  const std::string raw = "BEGIN:VCALENDAR\nBEGIN:VTODO\nUID:lf\nSUMMARY:a\nEND:VTODO\nEND:VCALENDAR\n";
  TodoEdit edit;
  edit.text = "b";
  const auto patched = patch_todo(raw, edit, kNow);
  ASSERT_TRUE(patched.has_value());
  EXPECT_EQ(patched->find('\r'), std::string::npos);
  EXPECT_EQ(read_todo(*patched)->summary, "b");
}

TEST(TodoPatching, LongTextsAreFoldedWithoutSplittingCharacters) {
  TodoEdit edit;
  // Each of the eight accented letters takes two bytes in UTF-8, so with "SUMMARY:" the line has 8
  // + 40 + 30 + 16 = 94 bytes and has to be folded.
  edit.text = std::string(40, 'a') + std::string(30, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
  const auto patched = patch_todo(todo("a", "SUMMARY:short"), edit, kNow);
  ASSERT_TRUE(patched.has_value());
  for (const auto& line : split_content_lines(*patched)) {
    const std::string physical = patched->substr(line.begin, line.end - line.begin);
    std::size_t start = 0;
    for (auto nl = physical.find("\r\n"); nl != std::string::npos; nl = physical.find("\r\n", start)) {
      // The limit is 75 bytes, not characters, and leaves out the line break itself.
      EXPECT_LE(nl - start, 75U);
      start = nl + 2;
    }
  }
  // Unfolding has to give back the exact text; a letter cut in two or a stray space at a fold
  // would show here.
  EXPECT_EQ(read_todo(*patched)->summary, *edit.text);
}

TEST(NewTodo, WritesAllThreeMarkersParentAndOrder) {
  // The values are the UID, the text, completed, the parent's UID and the sort order.
  const std::string made = new_todo_object({"1765900000000", "Buy milk, eggs", true, "1765800000000", 3}, kNow);
  const auto read = read_todo(made);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->uid, "1765900000000");
  EXPECT_EQ(read->summary, "Buy milk, eggs");
  EXPECT_TRUE(read->completed);
  EXPECT_EQ(read->parent_uid, "1765800000000");
  EXPECT_EQ(read->sort_order, 3.0);
  EXPECT_THAT(made, HasSubstr("STATUS:COMPLETED\r\n"));
  EXPECT_THAT(made, HasSubstr("PERCENT-COMPLETE:100\r\n"));
  EXPECT_THAT(made, HasSubstr("RELATED-TO;RELTYPE=PARENT:1765800000000\r\n"));
  // Whole numbers are written without a decimal point, and a fraction without trailing zeros.
  EXPECT_EQ(format_sort_order(2.5), "2.5");
  EXPECT_EQ(format_sort_order(-7), "-7");
}

}  // namespace
}  // namespace tidra::sync
