// Daily backups of the task list as files: one file per local date, named
// "tidra-todos-YYYY-MM-DD.json", and which of them a folder should keep.
// Plain data and string work, no file access.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidra {

using LocalDate = std::chrono::year_month_day;

// How many days of backups a folder keeps.
inline constexpr std::size_t kBackupDaysKept = 14;

// "tidra-todos-2026-12-15.json" for 15 December 2026.
std::string backup_file_name(LocalDate date);

// The date of a backup file name, or nothing for any other name (temporary
// files, names with stray parts, impossible dates such as the 31st of April).
std::optional<LocalDate> backup_file_date(std::string_view file_name);

// "2026-12-15".
std::string iso_date_text(LocalDate date);

// The backup files among `file_names` that fall outside the `keep` most
// recent dates, oldest first. Names that are not backup files are never chosen.
std::vector<std::string> backups_to_trim(const std::vector<std::string>& file_names,
                                         std::size_t keep = kBackupDaysKept);

// The backup files among `file_names`, newest first.
std::vector<std::string> backups_newest_first(const std::vector<std::string>& file_names);

// Today's date in the system's time zone.
LocalDate local_date_today();

}  // namespace tidra
