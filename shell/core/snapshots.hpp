// Daily snapshots of the page's stored task list ("tidra-todos"): when a text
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

#include "core/file_ops.hpp"
#include "core/snapshot_naming.hpp"

namespace tidra {

// What the store holds, as far as a snapshot is concerned.
enum class StoreText {
  Missing,     // no value, or an empty text
  Unreadable,  // not JSON, or JSON that is not a list
  EmptyList,   // "[]"
  List,        // a list with entries (their repair is the page's business)
};
StoreText classify_store_text(std::optional<std::string_view> text);

enum class SnapshotWrite {
  Skip,         // nothing worth keeping
  IfNoneToday,  // write only when the day has no snapshot yet
  Replace,      // write, replacing the day's snapshot
};

// What one run of the app knows when it decides on a snapshot. A page that
// found no readable list at start (unreadable, or missing: the store wiped by
// an update) shows and stores its seed list; a list that only descends from
// that may not overwrite a snapshot the day already has, until the user has
// changed it. An empty list may be a list deleted by mistake: it never
// replaces a day's snapshot either.
class SnapshotRun {
 public:
  // The store as a document found it before any script of the page ran. The
  // first record of a run is the one taken before the page could write; a
  // later document (a reload) can only add that the store was unreadable.
  void record_store_at_start(std::optional<std::string_view> text);

  // The decision for a read of the store's present text. The first readable
  // list read in a run is remembered: a later list that differs from it is
  // the user's change, and from then on the run's lists are the user's.
  SnapshotWrite decide(std::optional<std::string_view> present);

 private:
  std::optional<StoreText> at_start_;  // absent: no record arrived
  bool unreadable_seen_ = false;
  std::optional<std::string> first_list_;
  bool changed_by_user_ = false;
};

// Whether the first snapshot of a run should read again a little later: the
// page has not stored a readable list yet (it writes its list after it has
// drawn, and replaces an unreadable one then).
bool worth_reading_again(std::optional<std::string_view> present);

enum class SnapshotSaved { Written, Skipped };

// Saves `store_text` as the snapshot of `today` in `folder` (made when
// missing) as `write` says, then removes the files beyond the
// most recent `kSnapshotDaysKept` days. The error is one line of text.
std::expected<SnapshotSaved, std::string> save_snapshot(const std::string& folder, LocalDate today,
                                                        std::string_view store_text, SnapshotWrite write, FileOps& ops);

// One snapshot file as offered for a restore.
struct SnapshotFile {
  LocalDate date;
  std::optional<std::string> text;  // absent when the file could not be read
};

// Files larger than this are not read (and offered as unreadable).
inline constexpr std::size_t kSnapshotReadLimit = 64U << 20;

// The snapshot files of `folder`, newest first; none when it does not exist.
std::vector<SnapshotFile> read_snapshot_files(const std::string& folder, std::size_t read_limit = kSnapshotReadLimit);

// The script that hands the snapshots to the page's restore dialog:
// each as {"date": "YYYY-MM-DD", "text": <text or null>}. A text that is not
// valid UTF-8 is handed over as null, i.e. unreadable.
std::string restore_offer_script(const std::vector<SnapshotFile>& files);

}  // namespace tidra
