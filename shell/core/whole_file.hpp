// Reading a whole file into memory, with a cap on its size.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace tidra {

// The file's bytes, or nothing when it cannot be opened or read, or when the
// file system gives it a size above `limit`. Files of /proc give a size of 0
// and are read whole.
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace tidra
