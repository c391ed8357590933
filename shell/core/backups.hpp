// Daily backups of the page's stored task list ("tidra-todos"): when a text
// is worth keeping, saving it as the day's file and trimming old days, and
// reading the files back for a restore. The GTK backend reads the text from
// the page and calls these.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backup_naming.hpp"
#include "core/file_ops.hpp"

namespace tidra {

// What the store holds, as far as a backup is concerned.
enum class StoreText {
  Missing,     // no value, or an empty text
  Unreadable,  // not JSON, or JSON that is not a list
  EmptyList,   // "[]"
  List,        // a list with entries (their repair is the page's business)
};
StoreText classify_store_text(std::optional<std::string_view> text);

enum class BackupWrite {
  Skip,         // nothing worth keeping
  IfNoneToday,  // write only when the day has no backup yet
  Replace,      // write, replacing the day's backup
};

// What the keeper remembers across runs after one: the list a run's page put
// in place of a store with no readable list, until a run starts from another.
enum class RepairMemoChange { Keep, Remember, Forget };
struct RepairMemo {
  RepairMemoChange change = RepairMemoChange::Keep;
  std::string list;  // the list to remember
};

// What one run of the app knows when it decides on a backup, all of it by
// content. A page that found no readable list at start (unreadable, or
// missing: the store wiped by an update) shows and stores its seed list; a
// list that is still that seed may not overwrite a backup the day already
// has, neither in this run nor in a later one that starts from it untouched.
// Only a list that differs from it (the user's change) may. An empty list may
// be a list deleted by mistake: it never replaces a day's backup either.
class BackupRun {
 public:
  // `remembered_repair`: the seed an earlier run's page stored after a store
  // with no readable list, as that run recorded it.
  explicit BackupRun(std::optional<std::string> remembered_repair = std::nullopt);

  // The store as one document of the run found it: `at_start` before any
  // script of the page ran, `untouched` once the page had started (and made
  // its own writes) and before the user could act on it; absent until taken.
  // The first document of a run is the one the run started from; a later one
  // (a reload) counts only when it found the store without a readable list.
  // A document may report again, with what it has taken since.
  void record_document(std::string_view document, std::optional<std::string_view> at_start,
                       std::optional<std::string_view> untouched);

  // The decision for a read of the store's present text.
  [[nodiscard]] BackupWrite decide(std::optional<std::string_view> present) const;

  // What the keeper should remember for later runs, as far as the run knows.
  [[nodiscard]] RepairMemo repair_memo() const;

 private:
  std::optional<std::string> remembered_repair_;
  std::string first_document_;
  std::string repair_document_;  // the document whose start was a repair
  bool started_ = false;
  bool from_repair_ = false;
  std::optional<std::string> untouched_;  // the repair document's list before the user's first input
};

// Whether the first backup of a run should read again a little later: the
// page has not stored a readable list yet (it writes its list after it has
// drawn, and replaces an unreadable one then).
bool worth_reading_again(std::optional<std::string_view> present);

enum class BackupSaved { Written, Skipped };

// Saves `store_text` as the backup of `today` in `folder` (made when
// missing) as `write` says, then removes the files beyond the
// most recent `kBackupDaysKept` days. The error is one line of text.
std::expected<BackupSaved, std::string> save_backup(const std::string& folder, LocalDate today,
                                                    std::string_view store_text, BackupWrite write, FileOps& ops);

// One backup file as offered for a restore.
struct BackupFile {
  LocalDate date;
  std::optional<std::string> text;  // absent when the file could not be read
};

// The file that remembers a repair for later runs, kept beside the backup
// folder (whose files are the user's backups alone). Its name is no
// backup file's either, so trimming and restoring would pass it by.
inline constexpr char kRepairMemoFileName[] = "seed-after-repair.json";

// The remembered repair of `folder`, or nothing.
std::optional<std::string> read_repair_memo(const std::string& folder);

// Writes or removes the memo as `memo` says. The error is one line of text.
std::expected<void, std::string> keep_repair_memo(const std::string& folder, const RepairMemo& memo, FileOps& ops);

// Files larger than this are not read (and offered as unreadable).
inline constexpr std::size_t kBackupReadLimit = 64U << 20;

// The backup files of `folder`, newest first; none when it does not exist.
std::vector<BackupFile> read_backup_files(const std::string& folder, std::size_t read_limit = kBackupReadLimit);

// The script that hands the backups to the page's restore dialog:
// each as {"date": "YYYY-MM-DD", "text": <text or null>}. A text that is not
// valid UTF-8 is handed over as null, i.e. unreadable.
std::string restore_offer_script(const std::vector<BackupFile>& files);

}  // namespace tidra
