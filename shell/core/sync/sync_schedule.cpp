/*
 * Decides whether a sync cycle may start and what follows once one ends. A true from ask claims
 * the single running slot and cycle_ended gives it back, so every start has to be reported there.
 * The time comes from the caller; no clock is read and no timer armed here.
 */
#include "core/sync/sync_schedule.hpp"

#include <utility>

namespace tidra::sync {
namespace {

// What the user asked for runs even after a sign-in failure or while backing off.
bool asked_by_user(Trigger trigger) {
  return trigger == Trigger::SyncNow || trigger == Trigger::Confirmed || trigger == Trigger::Quit;
}

}  // namespace

const char* trigger_name(Trigger trigger) {
  switch (trigger) {
    case Trigger::Start:
      return "start";
    case Trigger::Change:
      return "change";
    case Trigger::Focus:
      return "focus";
    case Trigger::Timer:
      return "timer";
    case Trigger::Retry:
      return "retry";
    case Trigger::SyncNow:
      return "sync-now";
    case Trigger::Confirmed:
      return "confirmed";
    case Trigger::Quit:
      return "quit";
  }
  return "unknown";
}

bool SyncSchedule::ask(Trigger trigger, std::int64_t now_ms) {
  const bool by_user = asked_by_user(trigger);
  if (!by_user && signed_out_) return false;
  // Retry skips the time check, so a timer firing slightly early is not refused. retry_at_ms_
  // outlives a success, hence the test on failures_.
  if (!by_user && trigger != Trigger::Retry && failures_ > 0 && now_ms < retry_at_ms_) return false;
  if (running_) {
    // A flag, not a count: three requests during one cycle lead to at most one more run.
    queued_ = true;
    return false;
  }
  running_ = true;
  return true;
}

SyncSchedule::AfterCycle SyncSchedule::cycle_ended(CycleEnd end, bool wants_more, std::int64_t now_ms) {
  running_ = false;
  AfterCycle after;
  const bool queued = std::exchange(queued_, false);
  switch (end) {
    case CycleEnd::Synced:
    case CycleEnd::AskDeletions:
      failures_ = 0;
      signed_out_ = false;
      after.run_again = queued || wants_more;
      break;
    case CycleEnd::SignInFailed:
      signed_out_ = true;  // the same password would fail again: nothing more runs
      break;
    case CycleEnd::Offline:
    case CycleEnd::Failed:
      // What was asked for meanwhile waits for the retry.
      ++failures_;
      after.retry_in_ms = retry_delay_ms(failures_);
      retry_at_ms_ = now_ms + *after.retry_in_ms;
      break;
  }
  // The slot is claimed again here, so the caller starts directly; ask would only queue.
  if (after.run_again) running_ = true;
  return after;
}

// running_ stays as it is: a cycle under way still ends through cycle_ended.
void SyncSchedule::account_changed() {
  signed_out_ = false;
  failures_ = 0;
  retry_at_ms_ = 0;
}

}  // namespace tidra::sync
