/*
 * Checks the daily backup of the page's stored list, from judging the stored text to offering old
 * copies back. A text is first classified, then SnapshotRun decides whether it may replace the
 * day's file, and save_snapshot carries that decision out and trims old days. Reading goes the
 * other way: the files are listed newest first and turned into a script call for the page. The
 * decision tests need no disk, while the folder tests use a temp folder and a fixed date.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/file_ops.hpp"
#include "core/snapshots.hpp"

namespace tidra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Missing and Unreadable are kept apart: no text or an empty one is Missing, while valid JSON that
// is not an array, such as null or an object, is Unreadable. "\"[]\"" is a JSON string that merely
// contains a list, so it is Unreadable too.
TEST(StoreTextKind, ReadsWhatTheStoreHolds) {
  const struct {
    std::optional<std::string_view> text;
    StoreText kind;
  } cases[] = {
      {std::nullopt, StoreText::Missing},
      {"", StoreText::Missing},
      {"not json", StoreText::Unreadable},
      {"[{\"id\":\"1\"", StoreText::Unreadable},
      {"{\"id\":\"1\"}", StoreText::Unreadable},
      {"\"[]\"", StoreText::Unreadable},
      {"null", StoreText::Unreadable},
      {"[]", StoreText::EmptyList},
      {" [ ] ", StoreText::EmptyList},
      {"[{\"id\":\"1\",\"text\":\"a\",\"completed\":false,\"expanded\":false,\"subtasks\":[]}]", StoreText::List},
      // Malformed entries are the page's to repair; the text is still a list worth keeping.
      {"[1, {\"text\": 2}]", StoreText::List},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_store_text(c.text), c.kind) << (c.text ? *c.text : "(none)");
}

// One run: the store as documents found it at start, then the reads of the
// present text in order, each with the decision it must get.
TEST(SnapshotDecision, OnlyAReadableListOrTheUsersChangeReplacesTheDaysSnapshot) {
  using enum SnapshotWrite;
  using Text = std::optional<std::string_view>;
  // kSeed stands for a list that the page puts in place by itself, and kChanged for the same list
  // after the user has added an entry. The decision must tell these two apart.
  const Text kList = R"([{"id":"1","text":"Mine"}])", kSeed = R"([{"id":"s","text":"Seed"}])",
             kChanged = R"([{"id":"s","text":"Seed"},{"id":"2","text":"New"}])", kBad = "{not a list",
             kNone = std::nullopt, kEmpty = "[]";
  struct Read {
    Text present;
    SnapshotWrite write;
  };
  // If a start record was missing or unreadable, or there is none, the first list read may not be
  // the user's. It is written only if the day has no snapshot, and so is the same text read again.
  // In the run that starts with kBad, kSeed gives IfNoneToday twice and kChanged gives Replace;
  // after that even kSeed gives Replace, since the text has changed once. A later good record does
  // not undo a bad first one, and a later bad one spoils a good first one.
  const struct {
    const char* run;
    std::vector<Text> at_start;
    std::vector<Read> reads;
  } cases[] = {
      {"a readable list replaces", {kList}, {{kList, Replace}, {kChanged, Replace}}},
      {"nothing readable is kept", {kList}, {{kNone, Skip}, {kBad, Skip}, {kList, Replace}}},
      {"an empty list never replaces", {kList}, {{kEmpty, IfNoneToday}, {kList, Replace}}},
      {"started from an empty list", {kEmpty}, {{kEmpty, IfNoneToday}, {kList, Replace}}},
      {"the seed list after an unreadable store",
       {kBad},
       {{kSeed, IfNoneToday}, {kSeed, IfNoneToday}, {kChanged, Replace}, {kSeed, Replace}}},
      {"the seed list after a wiped store", {kNone}, {{kSeed, IfNoneToday}, {kChanged, Replace}}},
      {"no record of the start", {}, {{kSeed, IfNoneToday}, {kChanged, Replace}}},
      {"a reload after the repair: the first record counts", {kBad, kSeed}, {{kSeed, IfNoneToday}}},
      {"a reload that finds an unreadable store", {kList, kBad}, {{kSeed, IfNoneToday}, {kChanged, Replace}}},
      {"the first read before the page's write", {kBad}, {{kBad, Skip}, {kNone, Skip}, {kSeed, IfNoneToday}}},
  };
  for (const auto& c : cases) {
    // SnapshotRun carries state from call to call, so each case gets a new one. The start records
    // go in before the first decide, and the reads must keep their order.
    SnapshotRun run;
    for (const Text& text : c.at_start) run.record_store_at_start(text);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(run.decide(c.reads[i].present), c.reads[i].write) << c.run << ", read " << i + 1;
    }
  }
}

// An empty list ends the waiting just as a filled one does. Reading goes on only while the text is
// missing or cannot be read as a list.
TEST(SnapshotDecision, TheFirstSnapshotReadsAgainUntilTheStoreHoldsAList) {
  EXPECT_TRUE(worth_reading_again(std::nullopt));
  EXPECT_TRUE(worth_reading_again("{not a list"));
  EXPECT_FALSE(worth_reading_again("[]"));
  EXPECT_FALSE(worth_reading_again(R"([{"id":"1"}])"));
}

// Gives each test a backup folder path of its own. The folder itself is not created, so a test
// that saves first also checks that save_snapshot makes it.
class SnapshotFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep parallel runs and neighbouring tests apart.
    // A folder left behind under the same name is removed before the test starts.
    root = fs::temp_directory_path() / ("tidra-snapshots-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    folder = (root / "backups").string();
  }
  void TearDown() override { fs::remove_all(root); }

  // Places a day's file directly, without save_snapshot, so a test can set up earlier days without
  // setting off the trimming.
  void put(LocalDate date, const std::string& text) const {
    fs::create_directories(folder);
    std::ofstream(fs::path(folder) / snapshot_file_name(date), std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
  // checks that the file exists.
  std::string read(LocalDate date) const {
    std::ifstream in(fs::path(folder) / snapshot_file_name(date), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts every entry in the folder, not just snapshots, so a leftover temporary file would show
  // up. It throws if the folder does not exist.
  std::size_t count() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
  }

  fs::path root;
  std::string folder;
  PosixFileOps ops;
  // A fixed date keeps the tests independent of the clock, for instance when a run passes
  // midnight.
  const LocalDate today = 2026y / December / 15d;
};

TEST_F(SnapshotFolder, MakesTheFolderAndReplacesTheDaysFile) {
  ASSERT_EQ(save_snapshot(folder, today, "[1]", SnapshotWrite::Replace, ops), SnapshotSaved::Written);
  EXPECT_EQ(read(today), "[1]");
  ASSERT_EQ(save_snapshot(folder, today, "[2]", SnapshotWrite::Replace, ops), SnapshotSaved::Written);
  EXPECT_EQ(read(today), "[2]");
  // The second save must replace the file and leave nothing else beside it.
  EXPECT_EQ(count(), 1U);
}

// IfNoneToday writes on the empty folder, but once the day has a file it leaves that file alone.
// Skip writes nothing in either case. Both count as success and report Skipped, not an error.
TEST_F(SnapshotFolder, WeakTextsWriteOnlyWhenTheDayHasNoSnapshot) {
  ASSERT_EQ(save_snapshot(folder, today, "[]", SnapshotWrite::IfNoneToday, ops), SnapshotSaved::Written);
  put(today, "[1]");
  EXPECT_EQ(save_snapshot(folder, today, "[]", SnapshotWrite::IfNoneToday, ops), SnapshotSaved::Skipped);
  EXPECT_EQ(save_snapshot(folder, today, "junk", SnapshotWrite::Skip, ops), SnapshotSaved::Skipped);
  EXPECT_EQ(read(today), "[1]");
}

TEST_F(SnapshotFolder, SixteenDaysAreTrimmedToFourteen) {
  // Going through sys_days makes the subtraction cross the month correctly: 16 days before 15
  // December is 29 November. Each file holds its own distance in days, so the check below can tell
  // which ones survived.
  for (int i = 1; i <= 16; ++i) put(sys_days(today) - days(i), "[" + std::to_string(i) + "]");
  put(today, "[earlier today]");  // the day's earlier snapshot, replaced below
  std::ofstream(fs::path(folder) / "notes.txt") << "not ours";
  ASSERT_EQ(save_snapshot(folder, today, "[0]", SnapshotWrite::Replace, ops), SnapshotSaved::Written);
  // Sixteen earlier days and today make 17 dated files. Fourteen stay: today and the days 1 to 13
  // back, so day 13 is the oldest one kept and day 14 is gone. The foreign file is neither counted
  // among the fourteen nor deleted.
  EXPECT_EQ(count(), kSnapshotDaysKept + 1);  // fourteen days and the foreign file
  EXPECT_EQ(read(today), "[0]");
  EXPECT_EQ(read(sys_days(today) - days(13)), "[13]");
  EXPECT_FALSE(fs::exists(fs::path(folder) / snapshot_file_name(sys_days(today) - days(14))));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));
}

TEST_F(SnapshotFolder, FailuresAreOneLineOfText) {
  // The folder's place is taken by a file: it cannot be made.
  fs::create_directories(root);
  std::ofstream(root / "backups") << "x";
  const auto blocked = save_snapshot(folder, today, "[1]", SnapshotWrite::Replace, ops);
  // The result must hold an error before error() may be read, so a surprising success stops the
  // test here.
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().find('\n'), std::string::npos);

  // A full disk at the write.
  fs::remove(root / "backups");
  // Only the write is replaced and the other operations stay real, so the failure comes in the
  // middle of an otherwise normal save. write_all reports failure by returning the errno value.
  struct FullDisk : PosixFileOps {
    int write_all(int, std::string_view) override { return ENOSPC; }
  } full;
  put(today, "[1]");
  const auto failed = save_snapshot(folder, today, "[2]", SnapshotWrite::Replace, full);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("No space left on device"), std::string::npos) << failed.error();
  // A failed save must leave the day's earlier snapshot as it was, and the count shows that no
  // half-written file stays behind.
  EXPECT_EQ(read(today), "[1]");
  EXPECT_EQ(count(), 1U);
}

// The files are put in the order 2, 0 and 1 days back, so the newest-first result cannot come from
// the order of creation.
TEST_F(SnapshotFolder, ReadsSnapshotsNewestFirstAndMarksUnreadableOnes) {
  EXPECT_TRUE(read_snapshot_files(folder).empty());  // no folder yet
  put(sys_days(today) - days(2), "[2]");
  put(today, "[0]");
  put(sys_days(today) - days(1), std::string(100, 'x'));
  // With a limit of 10 bytes, the file of 100 is listed with its date but without text; it is not
  // cut to the first 10. The others have 3 bytes each.
  const auto files = read_snapshot_files(folder, /*read_limit=*/10);
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files[0].date, today);
  EXPECT_EQ(files[0].text, "[0]");
  EXPECT_EQ(files[1].text, std::nullopt);  // beyond the read limit
  EXPECT_EQ(files[2].text, "[2]");
}

// Each snapshot goes over as a string that holds JSON, not as nested JSON, so its quotes and
// backslashes are escaped once more. A text that is not valid UTF-8 cannot be put in a JSON string
// and becomes null, just like one that could not be read. Its date is still passed on.
TEST(RestoreOffer, HandsEveryTextOverAsAJsonStringOrNull) {
  const std::vector<SnapshotFile> files = {
      {2026y / December / 15d, "[{\"text\":\"say \\\"hi\\\" </script>\"}]"},
      {2026y / December / 14d, std::nullopt},
      {2026y / December / 13d, std::string("\xff\xfe not utf-8")},
  };
  EXPECT_EQ(restore_offer_script(files),
            R"js(window.tidraRestore?.offer([)js"
            R"js({"date":"2026-12-15","text":"[{\"text\":\"say \\\"hi\\\" </script>\"}]"},)js"
            R"js({"date":"2026-12-14","text":null},)js"
            R"js({"date":"2026-12-13","text":null}]);)js");
  // With no files the call is still made, with an empty list, so the page learns that there is
  // nothing to offer.
  EXPECT_EQ(restore_offer_script({}), "window.tidraRestore?.offer([]);");
}

}  // namespace
}  // namespace tidra
