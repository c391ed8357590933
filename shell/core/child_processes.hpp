// The processes this process has started (WebKit's web and network processes,
// or the sandbox launchers around them), found through /proc, and a bounded
// wait for their end. WebKit's network process commits the page's local
// storage on its way out, after the window's process has let it go: until it
// has ended, a new start could read the list as it was before.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tidra {

// How long the app waits at its end for its child processes at most. A child
// that hangs costs this much of the exit, never the exit itself.
inline constexpr std::chrono::milliseconds kChildExitBound{10'000};

struct ProcessStatus {
  int pid = 0;
  char state = '?';  // R, S, D, Z, ... as /proc reports it
  int parent = 0;
};

// One /proc/<pid>/stat text ("pid (comm) state ppid ..."); the command name
// may hold spaces and parentheses of its own. nullopt when the text is not one.
std::optional<ProcessStatus> parse_process_status(std::string_view stat);

// Whether a process in `state` can still do work: a zombie or dead one cannot.
bool still_running(char state);

// Every process in the /proc layout at `proc` whose parent is `parent` and
// which still runs. Entries that vanish or cannot be read while it looks are
// passed over (the process has ended meanwhile, or is not one we may see).
std::vector<int> running_children(int parent, const std::filesystem::path& proc = "/proc");

// How often the wait looks again: the exit follows the last child closely,
// and the looking costs nothing next to what the children do meanwhile.
inline constexpr std::chrono::milliseconds kChildPollInterval{20};

// Sleeps for one poll interval; what a caller without an event loop does
// between two looks.
void sleep_one_poll_interval();

// Looks until no child of `parent` runs any more or `bound` has passed,
// calling `between_looks` after each look that still finds one (it should
// return within about one poll interval). True when none runs.
bool wait_for_children(int parent, std::chrono::milliseconds bound,
                       const std::function<void()>& between_looks = sleep_one_poll_interval,
                       const std::filesystem::path& proc = "/proc");

}  // namespace tidra
