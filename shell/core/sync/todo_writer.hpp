// Writing Tidra's fields into a CalDAV object. An object fetched from the
// server is patched in place: only the lines of the properties Tidra owns
// change (SUMMARY, the three completion markers, X-APPLE-SORT-ORDER) plus
// DTSTAMP, LAST-MODIFIED and SEQUENCE; every other byte stays as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tidra::sync {

// The owned fields to set; absent ones stay as they are.
struct TodoEdit {
  std::optional<std::string> text;
  std::optional<bool> completed;
  std::optional<double> sort_order;
  bool empty() const { return !text && !completed && !sort_order; }
};

// The patched text, or nothing when `raw` holds no VTODO or the patched text
// would not read back with the values written (a malformed object is never
// written). An empty edit returns `raw` unchanged. Recurring to-dos: only
// the master is patched.
std::optional<std::string> patch_todo(std::string_view raw, const TodoEdit& edit, std::int64_t now_ms);

struct NewTodo {
  std::string uid;
  std::string text;
  bool completed = false;
  std::optional<std::string> parent_uid;
  double sort_order = 0;
};

// A whole new object for an item made in Tidra.
std::string new_todo_object(const NewTodo& todo, std::int64_t now_ms);

// A sort value as written: an integer when it is one, else a short decimal.
std::string format_sort_order(double value);

}  // namespace tidra::sync
