/*
 * Parses the stored JSON list and flattens its two levels into one vector, a task first and then
 * its subtasks. Damaged records are skipped one by one, while text that is not a JSON array fails
 * as a whole.
 */
#include "core/sync/local_list.hpp"

#include <nlohmann/json.hpp>
#include <set>

namespace tidra::sync {
namespace {

// A missing member or one of another type reads as empty, which for an id means the record is
// dropped.
std::string string_member(const nlohmann::json& record, const char* name) {
  const auto it = record.find(name);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_member(const nlohmann::json& record, const char* name) {
  const auto it = record.find(name);
  return it != record.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::expected<std::vector<LocalEntry>, std::string> read_local_list(std::string_view json) {
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  const auto parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_array())
    return std::unexpected(std::string("the stored list is not a JSON list"));
  std::vector<LocalEntry> out;
  std::set<std::string> ids;
  for (const auto& task : parsed) {
    if (!task.is_object()) continue;
    LocalEntry entry{string_member(task, "id"), string_member(task, "text"), bool_member(task, "completed"), {}};
    // Ids are unique across tasks and subtasks together, and the first one wins. A task skipped
    // here takes its subtasks with it.
    if (entry.id.empty() || !ids.insert(entry.id).second) continue;
    // Copied before the entry is moved away, since the subtasks still need it.
    const std::string parent = entry.id;
    out.push_back(std::move(entry));
    const auto subtasks = task.find("subtasks");
    if (subtasks == task.end() || !subtasks->is_array()) continue;
    for (const auto& sub : *subtasks) {
      if (!sub.is_object()) continue;
      LocalEntry child{string_member(sub, "id"), string_member(sub, "text"), bool_member(sub, "completed"), parent};
      if (child.id.empty() || !ids.insert(child.id).second) continue;
      out.push_back(std::move(child));
    }
  }
  return out;
}

}  // namespace tidra::sync
