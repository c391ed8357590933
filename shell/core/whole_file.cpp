/*
 * Checks the reported size against the limit before opening the file, then reads to the end of the
 * stream, so the length returned does not depend on that reported size.
 */
#include "core/whole_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tidra {

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t limit) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace tidra
