// The change the shell hands the page after a cycle (window.tidraSync.apply):
// renames first, then deletions, then additions and edits, then orders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tidra::sync {

struct PatchUpsert {
  std::string id;
  std::optional<std::string> parent;  // none: a task
  std::optional<std::string> text;
  std::optional<bool> completed;
  bool operator==(const PatchUpsert&) const = default;
};

struct PatchRename {
  std::string from;
  std::string to;
  bool operator==(const PatchRename&) const = default;
};

struct PatchOrder {
  std::optional<std::string> parent;
  std::vector<std::string> ids;
  bool operator==(const PatchOrder&) const = default;
};

struct RemotePatch {
  std::vector<PatchRename> renames;
  std::vector<std::string> deletes;
  std::vector<PatchUpsert> upserts;
  std::vector<PatchOrder> orders;
  bool empty() const { return renames.empty() && deletes.empty() && upserts.empty() && orders.empty(); }
};

// {"changes":[{"op":"renameId",...},{"op":"delete",...},{"op":"upsert",...},{"op":"order",...}]}
std::string remote_patch_json(const RemotePatch& patch);

}  // namespace tidra::sync
