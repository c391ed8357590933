// The operating system's random source (getrandom(2)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tidra {

// Fills `out` from getrandom(2) (retrying on EINTR and short reads).
// Throws FatalError("failed to get random bytes") on failure.
void os_random_bytes(std::span<std::uint8_t> out);

// 8 random bytes read as an unsigned 64-bit number (native byte order).
std::uint64_t os_random_u64();

}  // namespace tidra
