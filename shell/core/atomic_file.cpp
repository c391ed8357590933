/*
 * Writes the contents in full under a temporary name, then swaps the file in with a rename. The
 * steps run through the caller's FileOps, whose calls return zero on success and an error code
 * otherwise; a failed step is reported with its name, the path and that code.
 */
#include "core/atomic_file.hpp"

#include <cstring>

namespace tidra {

std::string FileWriteError::message() const { return "could not " + step + " " + path + ": " + std::strerror(code); }

std::expected<void, FileWriteError> write_file_atomically(const std::string& folder, std::string_view file_name,
                                                          std::string_view contents, FileOps& ops) {
  const std::string target = folder + "/" + std::string(file_name);
  // A hidden name that no reader of the folder takes for a finished file.
  std::string temp = folder + "/." + std::string(file_name) + ".XXXXXX";
  int fd = -1;
  if (const int code = ops.make_temp(temp, fd)) {
    return std::unexpected(FileWriteError{"create a temporary file in", folder, code});
  }

  // still_open is false after a failed close, so the descriptor is not closed a second time.
  const auto abandon = [&](std::string step, int code, bool still_open) {
    if (still_open) ops.close(fd);
    ops.remove(temp);
    return std::unexpected(FileWriteError{std::move(step), temp, code});
  };
  if (const int code = ops.write_all(fd, contents)) return abandon("write", code, true);
  // This flush must come before the rename, or a crash could leave the target's name on contents
  // that never reached the disk.
  if (const int code = ops.sync(fd)) return abandon("flush", code, true);
  if (const int code = ops.close(fd)) return abandon("close", code, false);
  if (const int code = ops.rename(temp, target)) {
    ops.remove(temp);
    return std::unexpected(FileWriteError{"rename a temporary file to", target, code});
  }

  // The rename itself is durable only once the folder is flushed.
  int folder_fd = -1;
  // From here on the target already holds the new contents, even if an error is returned.
  if (const int code = ops.open_directory(folder, folder_fd)) {
    return std::unexpected(FileWriteError{"open the folder", folder, code});
  }
  const int sync_code = ops.sync(folder_fd);
  ops.close(folder_fd);
  if (sync_code) return std::unexpected(FileWriteError{"flush the folder", folder, sync_code});
  return {};
}

}  // namespace tidra
