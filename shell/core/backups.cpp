/*
 * Decides whether the stored task list deserves a backup, writes it, and reads backups back for a
 * restore offer. BackupRun gathers what each page document found in the store; its decision then
 * tells save_backup whether to replace today's file, write it only if there is none, or skip. The
 * central concern is a list seeded after the store was missing or unreadable: it must not replace
 * a real backup from the same day. A small memo file carries that seeded list over to a later run.
 */
#include "core/backups.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "contract/shell_page.hpp"
#include "core/atomic_file.hpp"
#include "core/page_calls.hpp"
#include "core/whole_file.hpp"

namespace tidra {
namespace {

namespace fs = std::filesystem;

// Stops at the first error and returns the names found so far, so the caller has to look at error
// to tell a partial list from a full one.
std::vector<std::string> file_names_in(const std::string& folder, std::error_code& error) {
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

// Only a JSON array counts as a list: "[]" is EmptyList, while "{}" or broken JSON is Unreadable.
// With exceptions off, a parse failure comes back as a discarded value.
StoreText classify_store_text(std::optional<std::string_view> text) {
  if (!text || text->empty()) return StoreText::Missing;
  const auto parsed = nlohmann::json::parse(text->begin(), text->end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_array()) return StoreText::Unreadable;
  return parsed.empty() ? StoreText::EmptyList : StoreText::List;
}

BackupRun::BackupRun(std::optional<std::string> remembered_repair) : remembered_repair_(std::move(remembered_repair)) {}

// The first call fixes how the run began; later calls matter only for a reload that needed a new
// seed or for filling in the untouched list. Once from_repair_ is set, it stays set for the run.
void BackupRun::record_document(std::string_view document, std::optional<std::string_view> at_start,
                                std::optional<std::string_view> untouched) {
  const StoreText kind = classify_store_text(at_start);
  const bool no_list = kind == StoreText::Missing || kind == StoreText::Unreadable;
  if (!started_) {
    started_ = true;
    first_document_ = document;
    // The store still holds exactly the list remembered from an earlier repair, so nobody has
    // changed it since and this run counts as starting from a repair too.
    const bool from_remembered = remembered_repair_ && at_start && *at_start == *remembered_repair_;
    if (no_list || from_remembered) {
      from_repair_ = true;
      repair_document_ = document;
    }
  } else if (document != first_document_ && document != repair_document_ && kind == StoreText::Unreadable) {
    // A reload that found the store unreadable: its seed is the list to compare with.
    from_repair_ = true;
    repair_document_ = document;
    // The old copy belongs to the previous seed. Clearing it lets the block below take the new
    // one.
    untouched_.reset();
  }
  // The copy is taken once per seed and only from the document that was seeded, so a later call
  // cannot replace it with a list the user has edited.
  if (from_repair_ && document == repair_document_ && !untouched_ && untouched) {
    const StoreText untouched_kind = classify_store_text(untouched);
    if (untouched_kind == StoreText::List || untouched_kind == StoreText::EmptyList)
      untouched_ = std::string(*untouched);
  }
}

// Replace is chosen only for a non-empty list that is known to differ from a seed. An empty list
// may fill a day without a backup but never overwrites one.
BackupWrite BackupRun::decide(std::optional<std::string_view> present) const {
  const StoreText kind = classify_store_text(present);
  if (kind == StoreText::Missing || kind == StoreText::Unreadable || !present) return BackupWrite::Skip;
  if (kind == StoreText::EmptyList) return BackupWrite::IfNoneToday;
  // Without a record of the start, the run cannot tell the seed from the user's list.
  if (!started_) return BackupWrite::IfNoneToday;
  if (!from_repair_) return BackupWrite::Replace;
  // Without an untouched copy there is nothing to compare with, so the cautious choice applies.
  return untouched_ && *present != *untouched_ ? BackupWrite::Replace : BackupWrite::IfNoneToday;
}

RepairMemo BackupRun::repair_memo() const {
  if (!started_) return {};
  if (from_repair_) {
    // Nothing new to store: either no untouched list was captured, or the memo already holds this
    // one.
    if (!untouched_ || untouched_ == remembered_repair_) return {};
    return {.change = RepairMemoChange::Remember, .list = *untouched_};
  }
  // This run began with a list other than the remembered seed, so an existing memo no longer
  // describes the store.
  return remembered_repair_ ? RepairMemo{.change = RepairMemoChange::Forget, .list = {}} : RepairMemo{};
}

bool worth_reading_again(std::optional<std::string_view> present) {
  const StoreText kind = classify_store_text(present);
  return kind == StoreText::Missing || kind == StoreText::Unreadable;
}

// Trimming comes after the write, so a failed write costs no older backup. The new file counts
// among those kept: with 14 earlier dates already there, adding a later one removes the oldest.
std::expected<BackupSaved, std::string> save_backup(const std::string& folder, LocalDate today,
                                                    std::string_view store_text, BackupWrite write, FileOps& ops) {
  if (write == BackupWrite::Skip) return BackupSaved::Skipped;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected("could not make the folder " + folder + ": " + error.message());

  const std::string name = backup_file_name(today);
  if (write == BackupWrite::IfNoneToday && fs::exists(fs::path(folder) / name, error)) {
    return BackupSaved::Skipped;
  }
  if (auto written = write_file_atomically(folder, name, store_text, ops); !written) {
    return std::unexpected(written.error().message());
  }

  const std::vector<std::string> names = file_names_in(folder, error);
  if (error) return std::unexpected("could not list the folder " + folder + ": " + error.message());
  for (const std::string& old : backups_to_trim(names)) {
    std::string path = folder;
    path += '/';
    path += old;
    if (const int code = ops.remove(path)) {
      std::string failure = "could not remove " + path;
      failure += ": ";
      failure += std::error_code(code, std::generic_category()).message();
      // Today's backup is already in place at this point; the error concerns only the clean-up,
      // which stops here.
      return std::unexpected(failure);
    }
  }
  return BackupSaved::Written;
}

std::optional<std::string> read_repair_memo(const std::string& folder) {
  // The memo holds a seed list: anything larger is not one.
  constexpr std::size_t kMemoLimit = 1U << 20;
  return read_whole_file(fs::path(folder) / kRepairMemoFileName, kMemoLimit);
}

std::expected<void, std::string> keep_repair_memo(const std::string& folder, const RepairMemo& memo, FileOps& ops) {
  switch (memo.change) {
    case RepairMemoChange::Keep:
      return {};
    case RepairMemoChange::Remember: {
      std::error_code error;
      fs::create_directories(folder, error);
      if (error) return std::unexpected("could not make the folder " + folder + ": " + error.message());
      if (auto written = write_file_atomically(folder, kRepairMemoFileName, memo.list, ops); !written) {
        return std::unexpected(written.error().message());
      }
      return {};
    }
    case RepairMemoChange::Forget: {
      const std::string path = folder + "/" + kRepairMemoFileName;
      // A memo that is already gone is the wanted end state, so ENOENT counts as success.
      if (const int code = ops.remove(path); code != 0 && code != ENOENT) {
        return std::unexpected("could not remove " + path + ": " +
                               std::error_code(code, std::generic_category()).message());
      }
      return {};
    }
  }
  return {};
}

// A folder that cannot be opened gives an empty result, not an error.
std::vector<BackupFile> read_backup_files(const std::string& folder, std::size_t read_limit) {
  std::error_code error;
  const std::vector<std::string> names = file_names_in(folder, error);
  std::vector<BackupFile> files;
  for (const std::string& name : backups_newest_first(names)) {
    const auto date = backup_file_date(name);
    if (!date) continue;  // every name listed has its date
    files.push_back({*date, read_whole_file(fs::path(folder) / name, read_limit)});
  }
  return files;
}

// Each backup's text goes in as a JSON string, not as nested JSON, so a file holding [] appears as
// "[]". The date consists of digits and dashes and needs no escaping. An unreadable file keeps its
// place, as in {"date":"2026-12-15","text":null}.
std::string restore_offer_script(const std::vector<BackupFile>& files) {
  std::string entries = "[";
  for (const BackupFile& file : files) {
    std::string text = "null";
    if (file.text) {
      try {
        text = nlohmann::json(*file.text).dump();
      } catch (const nlohmann::json::type_error&) {
        // Not UTF-8: offered as unreadable.
      }
    }
    // The opening bracket makes the size 1, so a comma is added from the second entry on.
    if (entries.size() > 1) entries += ",";
    entries += R"({"date":")" + iso_date_text(file.date) + R"(","text":)" + text + "}";
  }
  entries += "]";
  return page_call_script(contract::page_functions::kRestoreOffer, entries);
}

}  // namespace tidra
