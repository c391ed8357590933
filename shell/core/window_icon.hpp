// The default window icon: 32 x 32 RGBA, 4096 raw bytes compiled
// in from icons/window-icon-32.rgba (defined in the generated source of the
// tidra_window_icon target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tidra {

inline constexpr int kWindowIconSize = 32;
inline constexpr std::size_t kWindowIconBytes = 4096;

std::span<const std::uint8_t, kWindowIconBytes> default_window_icon();

}  // namespace tidra
