/*
 * Checks how the running children of a given process are found and waited for, first on plain
 * text, then on a made-up process folder, then on real forked children. A stat text yields pid,
 * state and parent, and the state tells whether the process still counts as running. The listing
 * needs both to pick out children, and the wait is over when that listing is empty or the time is
 * up. The fixture builds a fresh folder for each test, and a guard ends the forked children.
 */
#include "core/child_processes.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tidra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ParseProcessStatus, ReadsPidStateAndParent) {
  struct Case {
    std::string stat;
    std::optional<ProcessStatus> expected;
  };
  const std::vector<Case> cases = {
      {"4242 (WebKitNetworkProcess) S 4200 4200 4200 0 -1 4194560 ...", ProcessStatus{4242, 'S', 4200}},
      {"7 (bwrap) R 1 7 7 0", ProcessStatus{7, 'R', 1}},
      {"9 (a) Z 8 9", ProcessStatus{9, 'Z', 8}},
      // A command name may hold spaces and parentheses of its own.
      {"31 (odd) (name) D 30 31", ProcessStatus{31, 'D', 30}},
      {"32 ( ) ) S 30 31", ProcessStatus{32, 'S', 30}},
      // Not a stat text.
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"12 (cut", std::nullopt},
      {"12 (name) S", std::nullopt},
      {"12 (name) S x 1", std::nullopt},
      {"x (name) S 1 1", std::nullopt},
      {"-3 (name) S 1 1", std::nullopt},
      {"12 (name) SS 1 1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stat);
    // The name may itself hold a closing parenthesis, so the last one ends it: in "31 (odd) (name)
    // D 30 31" the state is D and the parent is 30, the first number after it.
    const auto got = parse_process_status(c.stat);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->pid, c.expected->pid);
    EXPECT_EQ(got->state, c.expected->state);
    EXPECT_EQ(got->parent, c.expected->parent);
  }
}

TEST(StillRunning, ZombieAndDeadProcessesHaveEnded) {
  // A stopped process (T, t) can go on later, so it still counts as running.
  for (char state : {'R', 'S', 'D', 'T', 't', 'I', 'W', 'P'}) EXPECT_TRUE(still_running(state)) << state;
  for (char state : {'Z', 'X', 'x'}) EXPECT_FALSE(still_running(state)) << state;
}

class FakeProc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid in the name keeps test processes that run at the same time out of each other's
    // folder; whatever an earlier run with the same pid left is removed first.
    root_ = fs::temp_directory_path() / ("tidra-proc-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void add(const std::string& name, const std::optional<std::string>& stat) {
    fs::create_directories(root_ / name);
    if (stat) std::ofstream(root_ / name / "stat") << *stat;
  }

  fs::path root_;
};

TEST_F(FakeProc, FindsTheRunningChildrenOfOneParentOnly) {
  add("100", "100 (lumora) S 1 100");
  add("101", "101 (bwrap) S 100 101");
  add("102", "102 (WebKitNetworkPr) R 100 102");
  add("103", "103 (done) Z 100 103");              // ended, not yet reaped
  add("104", "104 (WebKitWebProcess) S 101 104");  // a grandchild
  add("105", "105 (other) S 7 105");
  add("106", std::nullopt);  // vanished while listed
  add("107", "not a stat text");
  add("self", "100 (lumora) S 1 100");  // not a process number
  add("sys", "110 (fake) S 100 110");

  auto children = running_children(100, root_);
  // A folder listing has no fixed order, so the result is sorted before it is compared.
  std::ranges::sort(children);
  EXPECT_EQ(children, (std::vector<int>{101, 102}));
  EXPECT_EQ(running_children(101, root_), (std::vector<int>{104}));
  EXPECT_TRUE(running_children(999, root_).empty());
}

TEST_F(FakeProc, AMissingProcFolderMeansNoChildren) {
  EXPECT_TRUE(running_children(1, root_ / "missing").empty());
  EXPECT_TRUE(wait_for_children(1, 0ms, sleep_one_poll_interval, root_ / "missing"));
}

// Real processes: a child of this test process, found and waited for.
pid_t spawn_child(int exit_after_ms) {
  const pid_t pid = ::fork();
  // The child has to leave through _exit and not return from here, or it would go on running the
  // tests as a second copy of the program.
  if (pid == 0) {
    if (exit_after_ms >= 0)
      ::usleep(static_cast<useconds_t>(exit_after_ms) * 1000);
    else
      ::pause();
    ::_exit(0);
  }
  return pid;
}

// Ends and reaps the child whatever the test's outcome.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    // A failed fork gives -1, and kill with -1 would signal every process this user may signal.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

TEST(WaitForChildren, ReturnsOnceTheChildHasEnded) {
  ChildGuard child{spawn_child(300)};
  ASSERT_GT(child.pid, 0);
  // The list must hold this one child alone, which works only because each test's guard has reaped
  // its own child before the next test starts.
  EXPECT_EQ(running_children(::getpid()), std::vector<int>{child.pid});
  // Not reaped by anyone here: the ended child stays a zombie, and counts as gone.
  EXPECT_TRUE(wait_for_children(::getpid(), 60s));
}

TEST(WaitForChildren, GivesUpAtTheBoundWhenAChildHangs) {
  ChildGuard child{spawn_child(-1)};
  ASSERT_GT(child.pid, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(wait_for_children(::getpid(), 200ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  // Giving up must leave the child as it was: the wait neither ends nor reaps it.
  EXPECT_EQ(running_children(::getpid()), std::vector<int>{child.pid});
}

TEST(WaitForChildren, NoChildrenReturnsAtOnce) { EXPECT_TRUE(wait_for_children(::getpid(), 0ms)); }

}  // namespace
}  // namespace tidra
