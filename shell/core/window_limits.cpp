/*
 * Turns the optional width and height bounds of the settings into whole-pixel limits, and fits
 * page sizes into them. The opening size goes through the same rounding and clamping as the limits
 * themselves. For the whole window, the surround measured from the drawn sizes is added to the
 * page's limits.
 */
#include "core/window_limits.hpp"

#include <algorithm>
#include <cmath>

namespace tidra {
namespace {

// Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3.
int pixels(double points) { return static_cast<int>(std::lround(points)); }

}  // namespace

PageSizeLimits page_size_limits(const WindowSettings& settings) {
  PageSizeLimits limits;
  if (settings.min_width || settings.min_height) {
    // Zero leaves the unset side free, because clamping takes the larger of the size and the
    // minimum.
    limits.min = PixelSize{settings.min_width ? pixels(*settings.min_width) : 0,
                           settings.min_height ? pixels(*settings.min_height) : 0};
  }
  if (settings.max_width || settings.max_height) {
    limits.max = PixelSize{settings.max_width ? pixels(*settings.max_width) : kUnlimitedSide,
                           settings.max_height ? pixels(*settings.max_height) : kUnlimitedSide};
  }
  return limits;
}

PixelSize clamp_page_size(PixelSize requested, const PageSizeLimits& limits) {
  PixelSize size = requested;
  // A maximum below the minimum cannot be met; the minimum wins, as in GTK.
  if (limits.max) {
    size.width = std::min(size.width, limits.max->width);
    size.height = std::min(size.height, limits.max->height);
  }
  if (limits.min) {
    size.width = std::max(size.width, limits.min->width);
    size.height = std::max(size.height, limits.min->height);
  }
  return size;
}

PixelSize initial_page_size(const WindowSettings& settings) {
  return clamp_page_size({pixels(settings.width), pixels(settings.height)}, page_size_limits(settings));
}

PixelSize uncounted_surround(WindowSystem system, bool solid_frame, PixelSize surface, PixelSize page) {
  if (system == WindowSystem::X11 && !solid_frame) return {};
  // A surface still smaller than the page would give a negative surround and shrink the limits, so
  // each side stops at 0.
  return {std::max(0, surface.width - page.width), std::max(0, surface.height - page.height)};
}

PageSizeLimits window_limits(const PageSizeLimits& page, PixelSize uncounted) {
  const auto grown = [&](PixelSize size, bool upper) {
    const auto side = [&](int value, int extra) {
      // With an extra of 52, a maximum of 800 becomes 852 and one of 32760 stops at 32767. An
      // unlimited side stays unlimited, and a minimum of 0 becomes 52.
      return upper && value >= kUnlimitedSide ? kUnlimitedSide : std::min(value + extra, kUnlimitedSide);
    };
    return PixelSize{side(size.width, uncounted.width), side(size.height, uncounted.height)};
  };
  PageSizeLimits window;
  if (page.min) window.min = grown(*page.min, false);
  if (page.max) window.max = grown(*page.max, true);
  return window;
}

}  // namespace tidra
