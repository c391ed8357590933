#include "core/invoke_key.hpp"

#include <array>
#include <cstdint>

#include "core/random.hpp"

namespace tidra {

std::string generate_invoke_key() {
  std::array<std::uint8_t, kInvokeKeyLength / 2> bytes{};
  os_random_bytes(bytes);
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string key;
  key.reserve(kInvokeKeyLength);
  for (const std::uint8_t byte : bytes) {
    key.push_back(kHex[byte >> 4]);
    key.push_back(kHex[byte & 0x0f]);
  }
  return key;
}

bool invoke_key_matches(std::string_view launch_key, std::string_view presented) noexcept {
  // The length is not secret (every key has the same one); the content is, so
  // every byte is visited and differences are only accumulated.
  if (launch_key.empty() || launch_key.size() != presented.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < launch_key.size(); ++i) {
    difference |= static_cast<unsigned char>(launch_key[i]) ^ static_cast<unsigned char>(presented[i]);
  }
  return difference == 0;
}

}  // namespace tidra
