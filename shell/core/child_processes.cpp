/*
 * Finds the running children of a process by walking the numbered folders of a /proc layout and
 * parsing the stat text in each, then polls that list until it is empty or a deadline passes.
 * Nothing is remembered between looks, so a child that starts during the wait is waited for too.
 */
#include "core/child_processes.hpp"

#include <charconv>
#include <string>
#include <system_error>
#include <thread>

#include "core/whole_file.hpp"

namespace tidra {
namespace {

std::optional<int> parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so without the end check "12a" would
  // read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ProcessStatus> parse_process_status(std::string_view stat) {
  // The command name sits in parentheses and may hold any character: the
  // fields after it start after the last closing parenthesis.
  const auto open = stat.find(" (");
  const auto close = stat.rfind(") ");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const auto pid = parse_int(stat.substr(0, open));
  // For "7 (a) b) S 1 ..." the last ") " is the one before the S, so the rest starts at "S 1 ..."
  // whatever the name holds.
  std::string_view rest = stat.substr(close + 2);
  // "<state> <ppid> ..."
  if (rest.size() < 3 || rest[1] != ' ') return std::nullopt;
  const char state = rest[0];
  rest.remove_prefix(2);
  const auto parent = parse_int(rest.substr(0, rest.find(' ')));
  if (!pid || !parent || *pid <= 0 || *parent < 0) return std::nullopt;
  return ProcessStatus{.pid = *pid, .state = state, .parent = *parent};
}

bool still_running(char state) { return state != 'Z' && state != 'X' && state != 'x'; }

std::vector<int> running_children(int parent, const std::filesystem::path& proc) {
  std::vector<int> children;
  std::error_code error;
  // Stepped with error codes: nothing here may throw on the way out of the app.
  for (std::filesystem::directory_iterator entry(proc, error), end; !error && entry != end; entry.increment(error)) {
    const std::filesystem::path& path = entry->path();
    // Process folders are named by their number; entries such as "self" or "meminfo" are passed
    // over unopened.
    if (!parse_int(path.filename().string())) continue;
    const auto text = read_whole_file(path / "stat");
    if (!text) continue;
    const auto status = parse_process_status(*text);
    if (status && status->parent == parent && still_running(status->state)) children.push_back(status->pid);
  }
  return children;
}

void sleep_one_poll_interval() { std::this_thread::sleep_for(kChildPollInterval); }

bool wait_for_children(int parent, std::chrono::milliseconds bound, const std::function<void()>& between_looks,
                       const std::filesystem::path& proc) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!running_children(parent, proc).empty()) {
    // Checked only after a look that found a child: even a bound of zero gets one look, and a slow
    // between_looks can stretch the wait past the bound.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    between_looks();
  }
  return true;
}

}  // namespace tidra
