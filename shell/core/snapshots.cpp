/*
 * Decides whether a store text should be kept as a dated file, writes it, and offers kept files
 * back to the page. SnapshotRun carries state between calls: record_store_at_start has to run
 * before decide for the start state to count. The resulting SnapshotWrite goes to save_snapshot,
 * which writes and then trims old files, while read_snapshot_files feeds restore_offer_script on
 * the way back.
 */
#include "core/snapshots.hpp"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "contract/shell_page.hpp"
#include "core/atomic_file.hpp"
#include "core/page_calls.hpp"
#include "core/whole_file.hpp"

namespace tidra {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> file_names_in(const std::string& folder, std::error_code& error) {
  std::vector<std::string> names;
  // Folder errors land in error instead of being thrown; the loop then ends with the names
  // gathered so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

StoreText classify_store_text(std::optional<std::string_view> text) {
  if (!text || text->empty()) return StoreText::Missing;
  // With exceptions off, a parse failure gives a discarded value. Valid JSON that is not an array,
  // such as {}, also counts as unreadable.
  const auto parsed = nlohmann::json::parse(text->begin(), text->end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_array()) return StoreText::Unreadable;
  return parsed.empty() ? StoreText::EmptyList : StoreText::List;
}

void SnapshotRun::record_store_at_start(std::optional<std::string_view> text) {
  const StoreText kind = classify_store_text(text);
  // The first call alone fixes the start state, but an unreadable text in a later call still marks
  // the run.
  if (!at_start_) at_start_ = kind;
  if (kind == StoreText::Unreadable) unreadable_seen_ = true;
}

SnapshotWrite SnapshotRun::decide(std::optional<std::string_view> present) {
  const StoreText kind = classify_store_text(present);
  if (kind == StoreText::Missing || kind == StoreText::Unreadable || !present) return SnapshotWrite::Skip;
  // The first list seen becomes the baseline. Any later text that differs, even just in spacing,
  // sets the changed flag, and going back to the baseline does not clear it.
  if (!first_list_) {
    first_list_ = std::string(*present);
  } else if (*present != *first_list_) {
    changed_by_user_ = true;
  }
  // Comes before the Replace rule so that an emptied list cannot overwrite a fuller snapshot from
  // earlier today.
  if (kind == StoreText::EmptyList) return SnapshotWrite::IfNoneToday;
  // With a store missing at the start, "[1]" gives IfNoneToday; a later "[1,2]" differs from the
  // baseline and gives Replace.
  const bool started_from_a_list =
      (at_start_ == StoreText::List || at_start_ == StoreText::EmptyList) && !unreadable_seen_;
  return started_from_a_list || changed_by_user_ ? SnapshotWrite::Replace : SnapshotWrite::IfNoneToday;
}

// These are the same two kinds for which decide returns Skip.
bool worth_reading_again(std::optional<std::string_view> present) {
  const StoreText kind = classify_store_text(present);
  return kind == StoreText::Missing || kind == StoreText::Unreadable;
}

std::expected<SnapshotSaved, std::string> save_snapshot(const std::string& folder, LocalDate today,
                                                        std::string_view store_text, SnapshotWrite write,
                                                        FileOps& ops) {
  if (write == SnapshotWrite::Skip) return SnapshotSaved::Skipped;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected("could not make the folder " + folder + ": " + error.message());

  const std::string name = snapshot_file_name(today);
  if (write == SnapshotWrite::IfNoneToday && fs::exists(fs::path(folder) / name, error)) {
    return SnapshotSaved::Skipped;
  }
  if (auto written = write_file_atomically(folder, name, store_text, ops); !written) {
    return std::unexpected(written.error().message());
  }

  // Listed after the write so that the new file is counted when trimming. An error from here on is
  // returned although the new snapshot is already in place.
  const std::vector<std::string> names = file_names_in(folder, error);
  if (error) return std::unexpected("could not list the folder " + folder + ": " + error.message());
  for (const std::string& old : snapshots_to_trim(names)) {
    const std::string path = folder + "/" + old;
    if (const int code = ops.remove(path)) {
      std::string failure = "could not remove " + path;
      failure += ": ";
      failure += std::error_code(code, std::generic_category()).message();
      return std::unexpected(failure);
    }
  }
  return SnapshotSaved::Written;
}

std::vector<SnapshotFile> read_snapshot_files(const std::string& folder, std::size_t read_limit) {
  std::error_code error;
  const std::vector<std::string> names = file_names_in(folder, error);
  std::vector<SnapshotFile> files;
  for (const std::string& name : snapshots_newest_first(names)) {
    const auto date = snapshot_file_date(name);
    if (!date) continue;  // every name listed has its date
    files.push_back({*date, read_whole_file(fs::path(folder) / name, read_limit)});
  }
  return files;
}

std::string restore_offer_script(const std::vector<SnapshotFile>& files) {
  std::string entries = "[";
  for (const SnapshotFile& file : files) {
    std::string text = "null";
    if (file.text) {
      // dump throws on text that is not UTF-8, before the assignment, so text is still "null".
      try {
        text = nlohmann::json(*file.text).dump();
      } catch (const nlohmann::json::type_error&) {
        // Not UTF-8: offered as unreadable.
      }
    }
    if (entries.size() > 1) entries += ",";
    // The dumped text already has its quotes and escapes, so only the date is quoted here: a file
    // holding [1] gives "text":"[1]".
    entries += R"({"date":")" + iso_date_text(file.date) + R"(","text":)" + text + "}";
  }
  entries += "]";
  return page_call_script(contract::page_functions::kRestoreOffer, entries);
}

}  // namespace tidra
