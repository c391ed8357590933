// The three-way merge of one cycle: the page's list, the server's objects and
// the version both last agreed on, per item and per field.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/local_list.hpp"
#include "core/sync/remote_list.hpp"
#include "core/sync/remote_patch.hpp"
#include "core/sync/sync_state.hpp"

namespace tidra::sync {

// Reads the page's list into `state.seen`: each field remembers when it was
// first read with its present value (the time of a local change). A
// completed task that is gone after a daily clear (`last_clear_ms` newer
// than the state's) is marked as cleared in the base: it stays on the server.
// Returns the local items, with sort values from the page's order.
std::map<std::string, SyncItem> observe_local(SyncState& state, const std::vector<LocalEntry>& local,
                                              std::int64_t last_clear_ms, std::int64_t now_ms);

struct Upload {
  std::string id;
  std::string href;
  std::string body;
  std::optional<std::string> if_match;  // none: If-None-Match: * (a new object)
  bool operator==(const Upload&) const = default;
};

struct Removal {
  std::string id;
  std::string href;
  std::string etag;  // sent as If-Match
  bool operator==(const Removal&) const = default;
};

struct MergeOutcome {
  std::vector<Upload> uploads;
  std::vector<Removal> removals;
  RemotePatch patch;
  std::map<std::string, BaseEntry> next_base;  // agreed once the writes succeed (uploads: raw = body, no ETag yet)
  std::size_t local_deletions = 0;             // items the patch deletes from the page
  std::size_t server_objects = 0;
  std::size_t local_items = 0;
};

struct MergeInput {
  const SyncState& state;
  const std::map<std::string, SyncItem>& local;  // from observe_local
  const RemoteList& remote;                      // every object of the collection
  std::string collection_url;                    // ends with '/'
  std::int64_t now_ms = 0;
  // A fresh id for a local item whose id an incoming item already holds.
  std::function<std::string(const std::set<std::string>& taken)> new_id;
};

MergeOutcome merge(const MergeInput& input);

// A fresh decimal id: the millisecond clock, or one past the largest id in use.
std::string next_free_id(const std::set<std::string>& taken, std::int64_t now_ms);

// "Never empty a list by accident": more than half of the server's objects
// or of the local list would go.
bool needs_confirmation(const MergeOutcome& outcome);

}  // namespace tidra::sync
