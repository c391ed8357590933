#include "core/ending_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace tidra {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// Not inherited by the processes the app starts: only the app holds it.
int open_lock_file(const std::filesystem::path& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

EndingLock EndingLock::hold(const std::filesystem::path& path) {
  const int fd = open_lock_file(path, O_CREAT);
  if (fd < 0) return {};
  // Shared: runs that end together do not wait for each other. A starting
  // run's probe holds it exclusively only for an instant.
  int status = -1;
  do {
    status = ::flock(fd, LOCK_SH);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    ::close(fd);
    return {};
  }
  return EndingLock(fd);
}

EndingLock::EndingLock(EndingLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

EndingLock& EndingLock::operator=(EndingLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

EndingLock::~EndingLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

bool wait_for_ending_runs(const std::filesystem::path& path, std::chrono::milliseconds bound) {
  const int fd = open_lock_file(path, 0);
  if (fd < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool free = false;
  while (true) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      free = true;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;  // a lock that cannot be asked about holds nothing up
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  ::close(fd);
  return free;
}

}  // namespace tidra
