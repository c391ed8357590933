// When cycles run: never two at once, back-off after failures, nothing
// automatic after a sign-in failure.
#include <gtest/gtest.h>

#include "core/sync/sync_schedule.hpp"

namespace tidra::sync {
namespace {

// Drives SyncSchedule through asks and cycle ends, with the time passed in as plain millisecond
// numbers, so nothing waits on a real clock. A true answer from ask() means a cycle starts now,
// and cycle_ended() must follow before another can start. Its result says whether to run again at
// once or retry after a delay. Each test starts from a fresh schedule.
TEST(SyncSchedule, ARequestDuringACycleRunsOneMoreAfterIt) {
  SyncSchedule s;
  EXPECT_TRUE(s.ask(Trigger::Start, 0));
  EXPECT_FALSE(s.ask(Trigger::Change, 1));
  EXPECT_FALSE(s.ask(Trigger::SyncNow, 2));  // still one more, not two
  const auto after = s.cycle_ended(CycleEnd::Synced, false, 3);
  EXPECT_TRUE(after.run_again);
  // run_again already counts as the start of the next cycle: the schedule is running without
  // another ask(), so the caller must end that cycle too.
  EXPECT_TRUE(s.running());
  EXPECT_FALSE(s.cycle_ended(CycleEnd::Synced, false, 4).run_again);
  EXPECT_FALSE(s.running());
}

TEST(SyncSchedule, ACycleThatMetANewerObjectRunsAgain) {
  SyncSchedule s;
  ASSERT_TRUE(s.ask(Trigger::Timer, 0));
  // No ask() came during the cycle; the second argument alone brings the extra run.
  EXPECT_TRUE(s.cycle_ended(CycleEnd::Synced, true, 1).run_again);
}

TEST(SyncSchedule, FailuresBackOffAndAutomaticRunsWait) {
  SyncSchedule s;
  ASSERT_TRUE(s.ask(Trigger::Start, 0));
  auto after = s.cycle_ended(CycleEnd::Offline, false, 0);
  ASSERT_TRUE(after.retry_in_ms.has_value());
  EXPECT_EQ(*after.retry_in_ms, retry_delay_ms(1));
  // The failure ended at time 0, so the delay is also the moment the wait is over. One millisecond
  // earlier, timer and focus are still refused.
  EXPECT_FALSE(s.ask(Trigger::Timer, *after.retry_in_ms - 1));
  EXPECT_FALSE(s.ask(Trigger::Focus, *after.retry_in_ms - 1));
  EXPECT_TRUE(s.ask(Trigger::Retry, *after.retry_in_ms));
  after = s.cycle_ended(CycleEnd::Failed, false, 100000);
  // The count goes up with each failure in a row, offline or otherwise, and the success further
  // down sets it back to 0.
  EXPECT_EQ(*after.retry_in_ms, retry_delay_ms(2));
  EXPECT_GT(retry_delay_ms(2), retry_delay_ms(1));
  EXPECT_TRUE(s.ask(Trigger::SyncNow, 100001));  // the user does not wait
  after = s.cycle_ended(CycleEnd::Synced, false, 100002);
  EXPECT_FALSE(after.retry_in_ms.has_value());
  EXPECT_EQ(s.failures(), 0);
  EXPECT_TRUE(s.ask(Trigger::Timer, 100003));
}

TEST(SyncSchedule, ASignInFailureStopsEveryAutomaticRunUntilTheAccountChanges) {
  SyncSchedule s;
  ASSERT_TRUE(s.ask(Trigger::Start, 0));
  EXPECT_FALSE(s.ask(Trigger::Change, 1));  // queued, but dropped by the failure
  const auto after = s.cycle_ended(CycleEnd::SignInFailed, false, 2);
  EXPECT_FALSE(after.run_again);
  EXPECT_FALSE(after.retry_in_ms.has_value());
  // The late time shows that this block does not wear off as a back-off does.
  for (Trigger t : {Trigger::Start, Trigger::Change, Trigger::Focus, Trigger::Timer, Trigger::Retry})
    EXPECT_FALSE(s.ask(t, 1000000)) << static_cast<int>(t);
  s.account_changed();
  EXPECT_TRUE(s.ask(Trigger::Timer, 1000001));
}

}  // namespace
}  // namespace tidra::sync
