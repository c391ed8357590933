#include "core/whole_file.hpp"

#include <array>
#include <fstream>
#include <system_error>

namespace tidra {

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t limit) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // istream::read turns a failed read of the stream buffer (the /proc file of
  // a process that has just ended answers ESRCH) into badbit; reading through
  // a streambuf iterator would let the buffer's exception out instead.
  std::array<char, std::size_t{16} * 1024> chunk{};
  std::string text;
  do {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return std::nullopt;
  } while (in);
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace tidra
