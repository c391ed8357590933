// Replacing a file so that a reader, and the disk after a crash, sees either
// the old contents or the new ones, never a part: a temporary file in the same
// folder, flushed, renamed over the target, and the folder flushed.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/file_ops.hpp"

namespace tidra {

struct FileWriteError {
  std::string step;  // "create a temporary file in", "write", ... (fixed texts)
  std::string path;
  int code = 0;  // errno
  // "could not write /path/.name.Ab12Cd: No space left on device"
  std::string message() const;
};

// Writes `contents` as `folder`/`file_name`. On any failure the temporary
// file is removed and the target is left as it was (unless only the final
// flush of the folder failed, after the rename).
std::expected<void, FileWriteError> write_file_atomically(const std::string& folder, std::string_view file_name,
                                                          std::string_view contents, FileOps& ops);

}  // namespace tidra
