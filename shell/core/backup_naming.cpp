/*
 * Turns dates into backup file names and back, and uses the parsed dates to order a folder's
 * files. Both list functions share one helper that drops each name without a valid date and sorts
 * the rest newest first; trimming then takes names from the old end of that order.
 */
#include "core/backup_naming.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

namespace tidra {
namespace {

constexpr std::string_view kPrefix = "tidra-todos-";
constexpr std::string_view kSuffix = ".json";

// Exactly `digits` decimal digits, nothing else.
std::optional<int> fixed_digits(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts a leading minus, so "-1" would pass the checks above as a two-character
  // number; this one turns it away.
  if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return value;
}

using DatedName = std::pair<LocalDate, std::string>;

std::vector<DatedName> dated_names_newest_first(const std::vector<std::string>& file_names) {
  std::vector<DatedName> dated;
  for (const std::string& name : file_names) {
    if (auto date = backup_file_date(name)) dated.emplace_back(*date, name);
  }
  // Only dates are compared. The name format is fixed, so two entries with equal dates carry the
  // same name.
  std::ranges::sort(dated, [](const DatedName& a, const DatedName& b) { return a.first > b.first; });
  return dated;
}

}  // namespace

std::string iso_date_text(LocalDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

std::string backup_file_name(LocalDate date) {
  return std::string(kPrefix) + iso_date_text(date) + std::string(kSuffix);
}

std::optional<LocalDate> backup_file_date(std::string_view file_name) {
  if (!file_name.starts_with(kPrefix) || !file_name.ends_with(kSuffix)) return std::nullopt;
  // The subtraction cannot wrap: the suffix starts with a dot, which the prefix lacks, so the two
  // cannot overlap in a short name.
  const std::string_view date = file_name.substr(kPrefix.size(), file_name.size() - kPrefix.size() - kSuffix.size());
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto year = fixed_digits(date.substr(0, 4), 4);
  const auto month = fixed_digits(date.substr(5, 2), 2);
  const auto day = fixed_digits(date.substr(8, 2), 2);
  if (!year || !month || !day) return std::nullopt;
  const LocalDate result{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                         std::chrono::day{static_cast<unsigned>(*day)}};
  // The digits may still name no real day, such as 2027-02-29.
  if (!result.ok()) return std::nullopt;
  return result;
}

std::vector<std::string> backups_to_trim(const std::vector<std::string>& file_names, std::size_t keep) {
  std::vector<DatedName> dated = dated_names_newest_first(file_names);
  std::vector<std::string> trimmed;
  // Walks from the oldest entry towards the newest. With 16 dated names and keep at 14, it takes
  // indexes 15 and 14; with 14 or fewer it takes none.
  for (std::size_t i = dated.size(); i > keep; --i) trimmed.push_back(std::move(dated[i - 1].second));
  return trimmed;
}

std::vector<std::string> backups_newest_first(const std::vector<std::string>& file_names) {
  std::vector<std::string> names;
  for (auto& [date, name] : dated_names_newest_first(file_names)) names.push_back(std::move(name));
  return names;
}

LocalDate local_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 126 and 11 become December 2026.
  return LocalDate{std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                   std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace tidra
