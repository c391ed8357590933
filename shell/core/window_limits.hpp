// The window's size limits: the settings limit the page's size, and the
// window system is told limits for the whole window, which on some systems
// include the client-side shadow or frame around the page.
#pragma once

#include <optional>

#include "core/settings.hpp"

namespace tidra {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// What "no upper limit" is for one side when only the other has a maximum
// (the largest size X11 and Wayland geometry carries).
inline constexpr int kUnlimitedSide = 32767;

// The page's limits in whole pixels. A minimum or maximum given for one side
// only leaves the other side at 0 or kUnlimitedSide.
struct PageSizeLimits {
  std::optional<PixelSize> min;
  std::optional<PixelSize> max;
  bool operator==(const PageSizeLimits&) const = default;
};

PageSizeLimits page_size_limits(const WindowSettings& settings);

// The page size a requested page size ends at within the limits.
PixelSize clamp_page_size(PixelSize requested, const PageSizeLimits& limits);

// The page size the window opens at: the settings' size within the limits.
PixelSize initial_page_size(const WindowSettings& settings);

enum class WindowSystem { X11, Wayland };

// How much the window's surface is larger than the page in the parts that
// GTK leaves out of the limits it hands on. On X11 GTK counts the
// client-side shadow itself, but not the solid frame it draws instead when no
// compositor runs; on Wayland it counts neither. `surface` and `page` are the
// sizes now drawn; a surface not yet grown around the page counts nothing.
PixelSize uncounted_surround(WindowSystem system, bool solid_frame, PixelSize surface, PixelSize page);

// The limits to hand to GTK for the whole window: the page's limits plus the
// surround GTK does not count.
PageSizeLimits window_limits(const PageSizeLimits& page, PixelSize uncounted);

}  // namespace tidra
