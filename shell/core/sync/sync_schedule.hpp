// When the shell runs a cycle: never two at once (one asked for meanwhile
// runs after), after failures only once the back-off has passed, and after a
// sign-in failure not at all until the account changes or the user asks.
#pragma once

#include <cstdint>
#include <optional>

#include "core/sync/cycle.hpp"

namespace tidra::sync {

enum class Trigger {
  Start,      // the window's page has loaded
  Change,     // the stored list changed (after a short delay)
  Focus,      // the window gained focus
  Timer,      // the regular interval while the window is open
  Retry,      // the back-off has passed
  SyncNow,    // the user asked (menu, F5, the dialog)
  Confirmed,  // the user allowed a large deletion
  Quit,       // the window closes or the application quits
};

// A short name for the log: "change", "sync-now".
const char* trigger_name(Trigger trigger);

class SyncSchedule {
 public:
  // Whether to start a cycle now. While one runs, the request is kept and
  // `cycle_ended` says to run one more.
  bool ask(Trigger trigger, std::int64_t now_ms);

  struct AfterCycle {
    bool run_again = false;                   // start one more now
    std::optional<std::int64_t> retry_in_ms;  // arm a retry
  };
  AfterCycle cycle_ended(CycleEnd end, bool wants_more, std::int64_t now_ms);

  // A new account (or none): the sign-in stop and the back-off are over.
  void account_changed();

  bool running() const { return running_; }
  bool signed_out() const { return signed_out_; }
  int failures() const { return failures_; }

 private:
  bool running_ = false;
  bool queued_ = false;
  bool signed_out_ = false;
  int failures_ = 0;
  std::int64_t retry_at_ms_ = 0;
};

}  // namespace tidra::sync
