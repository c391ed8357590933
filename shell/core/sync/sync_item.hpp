// One item as sync sees it, whichever side it comes from: the fields both
// sides share. Whether a card is expanded stays local and is not here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace tidra::sync {

struct SyncItem {
  std::string id;    // the UID on the server
  std::string text;  // SUMMARY
  bool completed = false;
  std::optional<std::string> parent;  // the task it shows under; none for a task
  double sort = 0;                    // X-APPLE-SORT-ORDER among its siblings
  std::int64_t created_ms = 0;        // breaks ties of `sort` (0 when unknown)
  bool operator==(const SyncItem&) const = default;
};

// Siblings order by sort value, then creation, then id.
inline bool sorts_before(const SyncItem& a, const SyncItem& b) {
  return std::tie(a.sort, a.created_ms, a.id) < std::tie(b.sort, b.created_ms, b.id);
}

}  // namespace tidra::sync
