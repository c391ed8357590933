// The page's stored text of 1,000 tasks of 3 subtasks each, as it encodes
// the list, for the shell's benchmarks; `edit` retypes one subtask.
#pragma once

#include <cstdint>
#include <string>

namespace tidra::bench {

inline std::string thousand_tasks(int edit = 0) {
  std::string text = "[";
  for (int task = 0; task < 1000; ++task) {
    if (task) text += ",";
    const std::string id = std::to_string(1765000000000 + (static_cast<std::int64_t>(task) * 10));
    text += R"({"id":")" + id + R"(","text":"Task number )" + std::to_string(task) +
            R"( with a line of ordinary length","completed":)" + (task % 4 == 0 ? "true" : "false") +
            R"(,"expanded":false,"subtasks":[)";
    for (int sub = 1; sub <= 3; ++sub) {
      if (sub > 1) text += ",";
      text += R"({"id":")" + id + std::to_string(sub) + R"(","text":"Subtask )" + std::to_string(sub) +
              (edit && task == 500 && sub == 2 ? " edited " + std::to_string(edit) : std::string()) +
              R"(","completed":false})";
    }
    text += "]}";
  }
  return text + "]";
}

}  // namespace tidra::bench
