// The page's stored list ("tidra-todos") read as sync items: tasks, and their
// subtasks with the task as parent, each group in the page's order.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tidra::sync {

struct LocalEntry {
  std::string id;
  std::string text;
  bool completed = false;
  std::string parent;  // empty for a task
};

// Entries in the page's order: each task followed by its subtasks. Records
// missing an id, or with a repeated id, are left out (the page repairs its
// own list); anything that is not a JSON list is an error.
std::expected<std::vector<LocalEntry>, std::string> read_local_list(std::string_view json);

}  // namespace tidra::sync
