/*
 * Fills buffers from the system's random source, either completely or with a FatalError, so
 * callers never go on with a partly filled buffer.
 */
#include "core/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "core/fatal.hpp"

namespace tidra {

void os_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FatalError("failed to get random bytes");
    }
    // getrandom may return fewer bytes than asked for; the next round continues after those
    // already filled.
    filled += static_cast<std::size_t>(n);
  }
}

std::uint64_t os_random_u64() {
  std::uint8_t bytes[8];
  os_random_bytes(bytes);
  std::uint64_t value = 0;
  // memcpy copies the bytes without alignment or aliasing trouble; their order does not matter for
  // a random value.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace tidra
