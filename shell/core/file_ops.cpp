/*
 * Carries out each step of saving a file with one POSIX call, or a loop of them for writing, and
 * reports failure as the errno read straight after the call.
 */
#include "core/file_ops.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tidra {

int PosixFileOps::make_temp(std::string& path_template, int& fd) {
  // mkostemp writes the chosen name into the string's own buffer, so the caller's template becomes
  // the real path.
  fd = ::mkostemp(path_template.data(), O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int PosixFileOps::write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the data: if 4096 of 10000 bytes go out, the view shrinks to
    // the remaining 5904 and the loop goes on.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int PosixFileOps::sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PosixFileOps::close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int PosixFileOps::rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileOps::open_directory(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int PosixFileOps::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

}  // namespace tidra
