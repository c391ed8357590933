/*
 * Checks the daily backup from the stored text to the offer to restore it. The text is classified,
 * BackupRun decides whether it may replace the day's file, and save_backup writes it and trims old
 * days. The decision rests on telling the user's own list from the seed list a page shows after
 * its store was lost. A repair memo beside the backups carries that seed to later runs. Old
 * backups are read back and handed to the page as a script.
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

#include "core/backups.hpp"
#include "core/file_ops.hpp"

namespace tidra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

TEST(StoreTextKind, ReadsWhatTheStoreHolds) {
  // Valid JSON is not enough: null, an object, or a string that contains "[]" is still Unreadable,
  // because the top level must be a list. Empty text counts as Missing, the same as no text.
  const struct {
    std::optional<std::string_view> text;
    StoreText kind;
  } cases[] = {
      {std::nullopt, StoreText::Missing},
      {"", StoreText::Missing},
      {"not json", StoreText::Unreadable},
      {R"([{"id":"1")", StoreText::Unreadable},
      {R"({"id":"1"})", StoreText::Unreadable},
      {R"("[]")", StoreText::Unreadable},
      {"null", StoreText::Unreadable},
      {"[]", StoreText::EmptyList},
      {" [ ] ", StoreText::EmptyList},
      {R"([{"id":"1","text":"a","completed":false,"expanded":false,"subtasks":[]}])", StoreText::List},
      // Malformed entries are the page's to repair; the text is still a list worth keeping.
      {"[1, {\"text\": 2}]", StoreText::List},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_store_text(c.text), c.kind) << (c.text ? *c.text : "(none)");
}

// One run: what each document recorded (at start, and once the page had
// started), then the reads of the present text in order, each with the
// decision it must get, and what the run leaves remembered.
TEST(BackupDecision, OnlyAReadableListOrTheUsersChangeReplacesTheDaysBackup) {
  using enum BackupWrite;
  using Text = std::optional<std::string_view>;
  const Text kList = R"([{"id":"1","text":"Mine"}])";
  // Stands for the list the page fills in by itself when it finds nothing usable. Backing it up
  // over the user's list would lose that list.
  const Text kSeed = R"([{"id":"s","text":"Seed"}])";
  const Text kChanged = R"([{"id":"s","text":"Seed"},{"id":"2","text":"New"}])";
  const Text kBad = "{not a list";
  const Text kNone = std::nullopt;
  const Text kEmpty = "[]";
  // What one page load found in the store, and what the store held once the page had started but
  // the user had changed nothing. The second is empty while the page has not started.
  struct Document {
    std::string_view id;
    Text at_start;
    Text untouched;
  };
  // Replace overwrites the day's file, IfNoneToday writes only when the day has none, and Skip
  // writes nothing.
  struct Read {
    Text present;
    BackupWrite write;
  };
  const struct {
    const char* run;
    // The seed list kept by an earlier run, or nothing if there was no repair.
    std::optional<std::string> remembered;
    std::vector<Document> documents;
    std::vector<Read> reads;
    // What the run asks to be done with the stored memo: write the seed, remove the old one, or
    // leave it alone.
    RepairMemoChange memo;
  } cases[] = {
      {"a readable list replaces",
       {},
       {{"a", kList, kList}},
       {{kList, Replace}, {kChanged, Replace}},
       RepairMemoChange::Keep},
      {"nothing readable is kept",
       {},
       {{"a", kList, kList}},
       {{kNone, Skip}, {kBad, Skip}, {kList, Replace}},
       RepairMemoChange::Keep},
      {"an empty list never replaces",
       {},
       {{"a", kList, kList}},
       {{kEmpty, IfNoneToday}, {kList, Replace}},
       RepairMemoChange::Keep},
      {"started from an empty list",
       {},
       {{"a", kEmpty, kEmpty}},
       {{kEmpty, IfNoneToday}, {kList, Replace}},
       RepairMemoChange::Keep},
      {"the seed list after an unreadable store",
       {},
       {{"a", kBad, kSeed}},
       {{kSeed, IfNoneToday}, {kSeed, IfNoneToday}, {kChanged, Replace}, {kSeed, IfNoneToday}},
       RepairMemoChange::Remember},
      // The first read comes after the user's change: the change is still told from the seed.
      {"the user's change read first", {}, {{"a", kBad, kSeed}}, {{kChanged, Replace}}, RepairMemoChange::Remember},
      {"the seed list after a wiped store",
       {},
       {{"a", kNone, kSeed}},
       {{kSeed, IfNoneToday}, {kChanged, Replace}},
       RepairMemoChange::Remember},
      {"no record of the start", {}, {}, {{kSeed, IfNoneToday}, {kChanged, IfNoneToday}}, RepairMemoChange::Keep},
      {"the page had not started at the read",
       {},
       {{"a", kBad, kNone}, {"a", kBad, kSeed}},
       {{kChanged, Replace}},
       RepairMemoChange::Remember},
      {"a reload after the repair: the first document counts",
       {},
       {{"a", kBad, kSeed}, {"b", kSeed, kChanged}},
       {{kSeed, IfNoneToday}, {kChanged, Replace}},
       RepairMemoChange::Remember},
      {"a reload that finds an unreadable store",
       {},
       {{"a", kList, kList}, {"b", kBad, kSeed}},
       {{kSeed, IfNoneToday}, {kChanged, Replace}},
       RepairMemoChange::Remember},
      {"the first read before the page's write",
       {},
       {{"a", kBad, kNone}},
       {{kBad, Skip}, {kNone, Skip}, {kSeed, IfNoneToday}},
       RepairMemoChange::Keep},
      // A later run remembers the repair: its untouched seed is no list of the user's.
      {"a later run from the untouched seed",
       std::string(*kSeed),
       {{"a", kSeed, kSeed}},
       {{kSeed, IfNoneToday}, {kChanged, Replace}},
       RepairMemoChange::Keep},
      {"a later run from the user's own list",
       std::string(*kSeed),
       {{"a", kChanged, kChanged}},
       {{kChanged, Replace}},
       RepairMemoChange::Forget},
  };
  // The rows show that a text is compared with the seed itself: after kChanged was worth Replace,
  // a return to kSeed is only IfNoneToday again. Without any record of the start, even kChanged is
  // only IfNoneToday, since nothing tells it from a seed.
  for (const auto& c : cases) {
    BackupRun run(c.remembered);
    // An id may be recorded twice, as when the page had not started at the first read; the later
    // record then supplies the untouched text. A reload has a new id, and its list does not take
    // the place of a seed already found.
    for (const Document& document : c.documents)
      run.record_document(document.id, document.at_start, document.untouched);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(run.decide(c.reads[i].present), c.reads[i].write) << c.run << ", read " << i + 1;
    }
    // Asked only after all documents and reads, so it reflects the whole run.
    const RepairMemo memo = run.repair_memo();
    EXPECT_EQ(memo.change, c.memo) << c.run;
    // The list is compared only here because it has a use only when there is something to write.
    // It must be the untouched seed, not the changed list that may have been read since.
    if (memo.change == RepairMemoChange::Remember) {
      EXPECT_EQ(memo.list, *kSeed) << c.run;
    }
  }
}

TEST(BackupDecision, TheFirstBackupReadsAgainUntilTheStoreHoldsAList) {
  EXPECT_TRUE(worth_reading_again(std::nullopt));
  EXPECT_TRUE(worth_reading_again("{not a list"));
  // An empty list is a proper answer from the store, so there is no reason to wait for another
  // one.
  EXPECT_FALSE(worth_reading_again("[]"));
  EXPECT_FALSE(worth_reading_again(R"([{"id":"1"}])"));
}

class BackupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep the folders of different tests and runs apart.
    root = fs::temp_directory_path() / ("tidra-backups-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // The folder is named but not made, so tests can check what happens before it exists.
    folder = (root / "backups").string();
  }
  void TearDown() override { fs::remove_all(root); }

  // Writes the file directly, without the decision or trimming of save_backup, to set up what
  // earlier days left behind.
  void put(LocalDate date, const std::string& text) const {
    fs::create_directories(folder);
    std::ofstream(fs::path(folder) / backup_file_name(date), std::ios::binary) << text;
  }
  // A missing file reads as an empty string.
  std::string read(LocalDate date) const {
    std::ifstream in(fs::path(folder) / backup_file_name(date), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts all entries, foreign and temporary files included, and throws if the folder does not
  // exist.
  std::size_t count() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
  }

  fs::path root;
  std::string folder;
  PosixFileOps ops;
  // A fixed date, so the results do not depend on the clock.
  const LocalDate today = 2026y / December / 15d;
};

TEST_F(BackupFolder, MakesTheFolderAndReplacesTheDaysFile) {
  ASSERT_EQ(save_backup(folder, today, "[1]", BackupWrite::Replace, ops), BackupSaved::Written);
  EXPECT_EQ(read(today), "[1]");
  ASSERT_EQ(save_backup(folder, today, "[2]", BackupWrite::Replace, ops), BackupSaved::Written);
  EXPECT_EQ(read(today), "[2]");
  // Still one file, so the second save replaced the first and left no temporary file.
  EXPECT_EQ(count(), 1U);
}

TEST_F(BackupFolder, WeakTextsWriteOnlyWhenTheDayHasNoBackup) {
  ASSERT_EQ(save_backup(folder, today, "[]", BackupWrite::IfNoneToday, ops), BackupSaved::Written);
  // Puts a different text in place, so a wrong write of "[]" would show in the last check.
  put(today, "[1]");
  EXPECT_EQ(save_backup(folder, today, "[]", BackupWrite::IfNoneToday, ops), BackupSaved::Skipped);
  EXPECT_EQ(save_backup(folder, today, "junk", BackupWrite::Skip, ops), BackupSaved::Skipped);
  EXPECT_EQ(read(today), "[1]");
}

TEST_F(BackupFolder, SixteenDaysAreTrimmedToFourteen) {
  // The text of each file is its age in days, which shows later which ones were kept. With today's
  // file there are seventeen backups before the save.
  for (int i = 1; i <= 16; ++i) put(sys_days(today) - days(i), "[" + std::to_string(i) + "]");
  put(today, "[earlier today]");  // the day's earlier backup, replaced below
  std::ofstream(fs::path(folder) / "notes.txt") << "not ours";
  ASSERT_EQ(save_backup(folder, today, "[0]", BackupWrite::Replace, ops), BackupSaved::Written);
  EXPECT_EQ(count(), kBackupDaysKept + 1);  // fourteen days and the foreign file
  EXPECT_EQ(read(today), "[0]");
  // Today and the thirteen days before it make fourteen, so day 13 is the oldest kept and day 14
  // the first to go.
  EXPECT_EQ(read(sys_days(today) - days(13)), "[13]");
  EXPECT_FALSE(fs::exists(fs::path(folder) / backup_file_name(sys_days(today) - days(14))));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));
}

TEST_F(BackupFolder, FailuresAreOneLineOfText) {
  // The folder's place is taken by a file: it cannot be made.
  fs::create_directories(root);
  std::ofstream(root / "backups") << "x";
  const auto blocked = save_backup(folder, today, "[1]", BackupWrite::Replace, ops);
  ASSERT_FALSE(blocked);
  // The error is plain text and must fit on one line.
  EXPECT_EQ(blocked.error().find('\n'), std::string::npos);

  // A full disk at the write.
  fs::remove(root / "backups");
  struct FullDisk : PosixFileOps {
    // Only the write fails; the other steps are real, so a temporary file has been made by then
    // and must be cleaned up.
    int write_all(int, std::string_view) override { return ENOSPC; }
  } full;
  put(today, "[1]");
  const auto failed = save_backup(folder, today, "[2]", BackupWrite::Replace, full);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("No space left on device"), std::string::npos) << failed.error();
  EXPECT_EQ(read(today), "[1]");
  // Together with the unchanged text above, this shows that the failed save left the old backup
  // and nothing else.
  EXPECT_EQ(count(), 1U);
}

TEST_F(BackupFolder, ReadsBackupsNewestFirstAndMarksUnreadableOnes) {
  EXPECT_TRUE(read_backup_files(folder).empty());  // no folder yet
  put(sys_days(today) - days(2), "[2]");
  put(today, "[0]");
  // One hundred bytes against a limit of 10, while "[0]" and "[2]" fit with three.
  put(sys_days(today) - days(1), std::string(100, 'x'));
  const auto files = read_backup_files(folder, /*read_limit=*/10);
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files[0].date, today);
  EXPECT_EQ(files[0].text, "[0]");
  // The entry stays in the list with an empty text, so the day is still shown as having a backup
  // that cannot be read.
  EXPECT_EQ(files[1].text, std::nullopt);  // beyond the read limit
  EXPECT_EQ(files[2].text, "[2]");
}

TEST_F(BackupFolder, TheRepairMemoIsWrittenReadBackAndForgottenBesideTheBackups) {
  EXPECT_EQ(read_repair_memo(folder), std::nullopt);
  // Nothing has made the folder yet, so keeping the memo has to create it.
  ASSERT_TRUE(keep_repair_memo(folder, {.change = RepairMemoChange::Remember, .list = "[1]"}, ops));
  EXPECT_EQ(read_repair_memo(folder), "[1]");
  // Backups are trimmed and offered past it.
  put(today, "[]");
  // The memo lies in the same folder but is not taken for a backup: only today's file is counted.
  EXPECT_EQ(read_backup_files(folder).size(), 1U);
  // A default memo asks for no change, so the one already stored must survive it.
  ASSERT_TRUE(keep_repair_memo(folder, {}, ops));
  EXPECT_EQ(read_repair_memo(folder), "[1]");
  ASSERT_TRUE(keep_repair_memo(folder, {.change = RepairMemoChange::Forget, .list = {}}, ops));
  EXPECT_EQ(read_repair_memo(folder), std::nullopt);
  // Forgetting what is not there is no failure.
  EXPECT_TRUE(keep_repair_memo(folder, {.change = RepairMemoChange::Forget, .list = {}}, ops));
}

TEST(RestoreOffer, HandsEveryTextOverAsAJsonStringOrNull) {
  const std::vector<BackupFile> files = {
      {2026y / December / 15d, R"([{"text":"say \"hi\" </script>"}])"},
      {2026y / December / 14d, std::nullopt},
      {2026y / December / 13d, std::string("\xff\xfe not utf-8")},
  };
  // The backup is JSON text inside a JSON string, so it is escaped a second time: the \" around hi
  // becomes \\\". The pieces below join into one line, and the ?. makes the call do nothing on a
  // page that has no tidraRestore.
  EXPECT_EQ(restore_offer_script(files),
            R"js(window.tidraRestore?.offer([)js"
            R"js({"date":"2026-12-15","text":"[{\"text\":\"say \\\"hi\\\" </script>\"}]"},)js"
            R"js({"date":"2026-12-14","text":null},)js"
            R"js({"date":"2026-12-13","text":null}]);)js");
  // With no backups the call is still made, with an empty list.
  EXPECT_EQ(restore_offer_script({}), "window.tidraRestore?.offer([]);");
}

}  // namespace
}  // namespace tidra
