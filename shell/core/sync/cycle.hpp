// One sync cycle as a pure conversation: state in, one request at a time
// out, answers in, and at the end the state to keep, the page's patch and
// the status to show. No network here; the GTK side sends what it is told.
//
//   listing   sync-collection REPORT when the server offers it, else (and
//             after any sync-collection error) a full ETag listing: never a
//             limited result; a full listing's missing objects are deletions
//   fetch     calendar-multiget of every new or changed object
//   merge     three-way (merge.hpp); a cycle that would empty more than
//             half of either side stops and asks first
//   writes    PUT with If-Match / If-None-Match: *, DELETE with If-Match;
//             412 fetch again and merge (a few rounds at most), no-uid-conflict
//             never loops nor duplicates, rejected data is an error and not
//             retried, a PUT without ETag is followed by a GET
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/sync/http_exchange.hpp"
#include "core/sync/local_list.hpp"
#include "core/sync/merge.hpp"
#include "core/sync/remote_list.hpp"
#include "core/sync/sync_state.hpp"

namespace tidra::sync {

struct CycleInput {
  SyncState state;                       // as loaded (a fresh one for a new collection)
  std::string stored_list;               // the page's stored list ("tidra-todos") as read now
  std::string collection_url;            // absolute, ending with '/'
  bool sync_collection_offered = false;  // the collection has a DAV:sync-token
  bool deletions_confirmed = false;      // the user allowed a large deletion
  std::int64_t last_clear_ms = 0;        // start of the day of the page's last daily clear
  std::int64_t now_ms = 0;
};

enum class CycleEnd {
  Synced,
  AskDeletions,  // stopped before any write; ask, then run again with deletions_confirmed
  Offline,       // no answer or a server error: try again later (back off)
  SignInFailed,  // 401: no retry until the account changes
  Failed,        // a bad answer (not WebDAV): back off
};

struct CycleResult {
  CycleEnd end = CycleEnd::Synced;
  SyncState state;                            // keep this (on Synced; after a failure it holds only what was done)
  RemotePatch patch;                          // for the page; empty unless Synced
  std::size_t ask_server = 0, ask_local = 0;  // for AskDeletions
  std::vector<std::string> errors;            // rejected writes, for the log and the status (once each)
  std::vector<std::string> newly_unparsable;  // hrefs to log (once: not logged before)
  bool run_again = false;                     // a write met a newer object (412): fetch and merge again soon
  bool list_unreadable = false;               // Failed before any request: the stored list is not a list
};

class Cycle {
 public:
  explicit Cycle(CycleInput input);

  // The next request to send, or nothing when the cycle is over.
  std::optional<HttpRequest> next_request() const;
  // The answer to the request `next_request` gave.
  void take_response(const HttpResponse& response);
  bool done() const { return phase_ == Phase::Done; }
  const CycleResult& result() const { return result_; }

 private:
  enum class Phase { SyncCollection, FullListing, Fetch, Write, FetchWritten, Done };

  void start_listing();
  void read_sync_collection(const HttpResponse& r);
  void read_full_listing(const HttpResponse& r);
  void read_fetch(const HttpResponse& r);
  void read_write(const HttpResponse& r);
  void read_fetch_written(const HttpResponse& r);
  void after_fetch();
  bool read_local();  // false: the stored list is not a list (the cycle has ended)
  void know_agreed_objects();
  void do_merge();
  bool local_agrees_with_base() const;
  void next_write_or_finish();
  void finish(CycleEnd end);
  bool failed_by_status(const HttpResponse& r);  // 401, 5xx, no answer: ends the cycle
  void write_failed_keep_base(const std::string& id);
  void uid_conflict(std::size_t upload, const std::string& body);
  std::string absolute(const std::string& href) const;
  std::string collection_path_;

  CycleInput input_;
  Phase phase_ = Phase::Done;
  CycleResult result_;
  std::map<std::string, RemoteObject> objects_;  // href -> every object the server holds (as far as known)
  bool objects_known_ = false;  // `objects_` holds the agreed ones (built only when a listing needs them)
  std::set<std::string> to_fetch_;
  std::vector<std::string> fetch_batch_;
  MergeOutcome outcome_;
  std::map<std::string, SyncItem> local_items_;
  bool local_read_ = false;         // false while the stored list is the one last agreed, byte for byte, and not read
  std::deque<std::size_t> writes_;  // indices: uploads first, then removals (offset by uploads.size())
  std::optional<std::size_t> current_write_;
  std::string written_href_;                         // the PUT whose ETag is fetched
  std::map<std::string, std::string> listed_etags_;  // href -> ETag from this cycle's listing
  std::optional<std::string> pending_token_;         // kept only when the cycle ends synced
  bool remote_changed_ = false;                      // the listing named a new, changed or deleted object
  // This cycle's ETag listing, when it named nothing new, changed or gone:
  // kept as the agreed listing if the cycle ends synced without a write.
  std::optional<std::string> agreeing_listing_;
};

// When to try again after `failures` failed cycles in a row: 15 s doubling
// up to 15 min. A sign-in failure waits for the account to change instead.
std::int64_t retry_delay_ms(int failures);

}  // namespace tidra::sync
