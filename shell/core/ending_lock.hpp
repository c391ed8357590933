// A run of the app that is ending can still be writing the page's storage
// after its name on the session bus is free: WebKit's processes commit it on
// their way out. The ending run holds this lock until they have ended; a run
// that starts meanwhile waits for it before its own WebKit reads the storage,
// so it never starts from the list as it was before the last change.
#pragma once

#include <chrono>
#include <filesystem>

namespace tidra {

// How long a starting run waits for an ending one at most: the ending run's
// own wait for its processes, and time for its teardown.
inline constexpr std::chrono::milliseconds kEndingRunBound{15'000};

// Held by an ending run; released when destroyed (or when the process ends,
// however it ends). Several runs may hold it at once.
class EndingLock {
 public:
  // Takes the lock in the file at `path`, creating the file if need be. A
  // file that cannot be made or locked leaves the lock not held: the end
  // goes on without it.
  static EndingLock hold(const std::filesystem::path& path);

  EndingLock() = default;
  EndingLock(EndingLock&& other) noexcept;
  EndingLock& operator=(EndingLock&& other) noexcept;
  EndingLock(const EndingLock&) = delete;
  EndingLock& operator=(const EndingLock&) = delete;
  ~EndingLock();

  bool held() const { return fd_ >= 0; }

 private:
  explicit EndingLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Waits until no run holds the lock at `path` or `bound` has passed. True
// when none holds it (a missing file: no run has ever ended there).
bool wait_for_ending_runs(const std::filesystem::path& path, std::chrono::milliseconds bound);

}  // namespace tidra
