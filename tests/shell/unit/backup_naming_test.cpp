/*
 * Checks the backup file names, which carry a local date, and the choices made from them alone. A
 * name must turn into a date and back, and anything that is not exactly such a name is ignored.
 * Trimming and ordering work on lists of names, so no test here touches the disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/backup_naming.hpp"

namespace tidra {
namespace {

using namespace std::chrono;

// Both directions are checked with each row. The year is padded to four digits, so year 999
// becomes "0999".
TEST(BackupFileName, NamesTheLocalDateWithPaddedFields) {
  const struct {
    LocalDate date;
    const char* name;
  } cases[] = {
      {2026y / December / 15d, "tidra-todos-2026-12-15.json"},
      {2027y / January / 1d, "tidra-todos-2027-01-01.json"},
      {2028y / February / 29d, "tidra-todos-2028-02-29.json"},
      {999y / March / 9d, "tidra-todos-0999-03-09.json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backup_file_name(c.date), c.name);
    EXPECT_EQ(backup_file_date(c.name), c.date) << c.name;
  }
}

TEST(BackupFileName, OtherNamesAreNotBackups) {
  // The right shape is not enough: the date must exist, so 2027-02-29 is refused while 2028-02-29
  // above is accepted. "+026" and " 5" have the right width but are not all digits.
  const char* others[] = {
      "",
      "tidra-todos-.json",
      "tidra-todos-2026-12-15.json.tmp",
      ".tidra-todos-2026-12-15.json.Ab12Cd",  // a temporary file of the atomic write
      "tidra-todos-2026-12-15.JSON",
      "tidra-todos-2026-1-15.json",
      "tidra-todos-2026-12-150.json",
      "tidra-todos-2026-13-01.json",
      "tidra-todos-2026-04-31.json",
      "tidra-todos-2027-02-29.json",
      "tidra-todos-+026-12-15.json",
      "tidra-todos-2026-12- 5.json",
      "tidra-todos-2026_12_15.json",
      "other-2026-12-15.json",
      "notes.txt",
  };
  for (const char* name : others) EXPECT_FALSE(backup_file_date(name)) << '"' << name << '"';
}

// Names for count days in a row, newest first and starting with today itself.
std::vector<std::string> days_back_from(LocalDate today, int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  // Subtracting on sys_days counts real days, so month ends need no care: 15 days before
  // 2026-12-15 is 2026-11-30.
  for (int i = 0; i < count; ++i) names.push_back(backup_file_name(sys_days(today) - days(i)));
  return names;
}

TEST(BackupTrim, KeepsTheMostRecentDaysAndNamesTheRestOldestFirst) {
  const LocalDate today = 2026y / December / 15d;
  const struct {
    const char* what;
    std::vector<std::string> names;
    // The number of backup files to keep, however far apart their dates are. With sixteen days up
    // to December 15 and 14 kept, December 2 is the oldest to stay, so November 30 and December 1
    // are named.
    std::size_t keep;
    std::vector<std::string> trimmed;
  } cases[] = {
      {"nothing", {}, 14, {}},
      {"exactly the days kept", days_back_from(today, 14), 14, {}},
      {"sixteen days", days_back_from(today, 16), 14, {"tidra-todos-2026-11-30.json", "tidra-todos-2026-12-01.json"}},
      {"across a year end, listed in any order",
       {"tidra-todos-2027-01-02.json", "tidra-todos-2026-12-31.json", "tidra-todos-2027-01-01.json"},
       2,
       {"tidra-todos-2026-12-31.json"}},
      {"gaps between days count by file, not by calendar",
       {"tidra-todos-2026-01-01.json", "tidra-todos-2026-06-01.json", "tidra-todos-2026-12-01.json"},
       2,
       {"tidra-todos-2026-01-01.json"}},
      {"other files are never chosen",
       {"notes.txt", ".tidra-todos-2026-01-01.json.Xy12Zq", "tidra-todos-2026-01-01.json",
        "tidra-todos-2026-01-02.json"},
       1,
       {"tidra-todos-2026-01-01.json"}},
  };
  for (const auto& c : cases) EXPECT_EQ(backups_to_trim(c.names, c.keep), c.trimmed) << c.what;
}

TEST(BackupTrim, KeepsFourteenDaysByDefault) {
  // Sixteen names with the default limit leave two to trim, so the default is fourteen.
  EXPECT_EQ(backups_to_trim(days_back_from(2026y / December / 15d, 16)).size(), 2U);
}

TEST(BackupOrder, NewestFirstWithoutOtherFiles) {
  // The year counts before month and day, so 2025-12-31 comes last although its month and day are
  // the latest. The name "x" is dropped.
  EXPECT_EQ(backups_newest_first(
                {"tidra-todos-2026-12-01.json", "x", "tidra-todos-2026-12-15.json", "tidra-todos-2025-12-31.json"}),
            (std::vector<std::string>{"tidra-todos-2026-12-15.json", "tidra-todos-2026-12-01.json",
                                      "tidra-todos-2025-12-31.json"}));
}

}  // namespace
}  // namespace tidra
