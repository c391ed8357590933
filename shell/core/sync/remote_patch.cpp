/*
 * Writes a patch as the JSON text for the page. The order of the four loops is the order of the
 * changes in the array, so moving a loop changes what the page is told first.
 */
#include "core/sync/remote_patch.hpp"

#include <nlohmann/json.hpp>

namespace tidra::sync {
namespace {

nlohmann::json optional_id(const std::optional<std::string>& id) {
  return id ? nlohmann::json(*id) : nlohmann::json(nullptr);
}

}  // namespace

std::string remote_patch_json(const RemotePatch& patch) {
  nlohmann::json changes = nlohmann::json::array();
  for (const auto& r : patch.renames) changes.push_back({{"op", "renameId"}, {"from", r.from}, {"to", r.to}});
  for (const auto& id : patch.deletes) changes.push_back({{"op", "delete"}, {"id", id}});
  for (const auto& u : patch.upserts) {
    nlohmann::json op = {{"op", "upsert"}, {"id", u.id}, {"parent", optional_id(u.parent)}};
    // An unset text or completed flag is left out, while `parent` is always written, as null for a
    // task.
    if (u.text) op["text"] = *u.text;
    if (u.completed) op["completed"] = *u.completed;
    changes.push_back(std::move(op));
  }
  for (const auto& o : patch.orders)
    changes.push_back({{"op", "order"}, {"parent", optional_id(o.parent)}, {"ids", o.ids}});
  // Lossy UTF-8 repair: a text from the server is never a reason to fail here.
  return nlohmann::json{{"changes", std::move(changes)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tidra::sync
