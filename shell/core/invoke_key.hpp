// The invoke key: a secret made once per launch from the operating system's
// random source. The command-channel start-up script carries it, and every
// command request from the page must present it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tidra {

// Length of an invoke key in characters (lower-case hex of 16 random bytes).
inline constexpr std::size_t kInvokeKeyLength = 32;

// A fresh key from getrandom(2). Throws FatalError when the random source fails.
std::string generate_invoke_key();

// Compares a presented key with the launch's key in time that does not depend
// on where the two first differ.
bool invoke_key_matches(std::string_view launch_key, std::string_view presented) noexcept;

}  // namespace tidra
