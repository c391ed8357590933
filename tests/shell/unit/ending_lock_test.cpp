/*
 * Checks the lock file through which a starting run waits for runs that are still ending. An
 * ending run holds the lock as long as its EndingLock object keeps it, and several can hold it
 * together. A starting run waits, up to a bound, until nobody does.
 */
#include "core/ending_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace tidra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EndingLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tidra-ending-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path lock_path() const { return folder_ / "ending.lock"; }
  fs::path folder_;
};

TEST_F(EndingLockTest, NoLockFileMeansNoRunIsEnding) {
  EXPECT_TRUE(wait_for_ending_runs(lock_path(), 0ms));
  EXPECT_FALSE(fs::exists(lock_path()));
}

TEST_F(EndingLockTest, AStartWaitsWhileARunIsEndingAndGoesOnOnceItHasEnded) {
  {
    EndingLock ending = EndingLock::hold(lock_path());
    ASSERT_TRUE(ending.held());
    const auto start = std::chrono::steady_clock::now();
    // Holder and waiter are the same process here, so the lock must also work between two uses of
    // the file within one process.
    EXPECT_FALSE(wait_for_ending_runs(lock_path(), 200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  }
  // The end of the block destroyed the lock and so released it; with a bound of 0 ms, success
  // cannot come from waiting.
  EXPECT_TRUE(wait_for_ending_runs(lock_path(), 0ms));
}

TEST_F(EndingLockTest, RunsEndingTogetherDoNotWaitForEachOther) {
  EndingLock first = EndingLock::hold(lock_path());
  EndingLock second = EndingLock::hold(lock_path());
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(second.held());
  // Assigning an empty lock releases the one held. The second still blocks a start, and moving it
  // must hand the hold over, so that releasing the new owner frees the file.
  first = EndingLock();
  EXPECT_FALSE(wait_for_ending_runs(lock_path(), 0ms));
  EndingLock moved = std::move(second);
  EXPECT_TRUE(moved.held());
  moved = EndingLock();
  EXPECT_TRUE(wait_for_ending_runs(lock_path(), 0ms));
}

TEST_F(EndingLockTest, AFolderThatCannotHoldTheFileLeavesTheLockNotHeld) {
  EndingLock ending = EndingLock::hold(folder_ / "missing" / "ending.lock");
  EXPECT_FALSE(ending.held());
  EXPECT_TRUE(wait_for_ending_runs(folder_ / "missing" / "ending.lock", 0ms));
}

}  // namespace
}  // namespace tidra
