// What the shell does with the window's size settings: the page size the
// window opens at and ends at when asked for another, and the limits handed
// to GTK on X11 (with and without a compositor) and Wayland.
#include "core/window_limits.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tidra {
namespace {

using Limits = PageSizeLimits;

TEST(ShippedWindow, OpensWithThePageAt600By800) {
  EXPECT_EQ(initial_page_size(main_window_settings()), (PixelSize{600, 800}));
}

TEST(ShippedWindow, KeepsThePageWithin480To800By600To1200) {
  const Limits limits = page_size_limits(main_window_settings());
  const struct {
    PixelSize requested;
    PixelSize page;
  } cases[] = {
      {{3000, 3000}, {800, 1200}}, {{100, 100}, {480, 600}}, {{700, 900}, {700, 900}},   {{2000, 500}, {800, 600}},
      {{479, 1201}, {480, 1200}},  {{480, 600}, {480, 600}}, {{800, 1200}, {800, 1200}}, {{0, 0}, {480, 600}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_page_size(c.requested, limits), c.page) << c.requested.width << "x" << c.requested.height;
  }
}

// The page's own size is what is limited, whatever surrounds it.
TEST(ShippedWindow, HintsCountWhatGtkLeavesOutAroundThePage) {
  const Limits page = page_size_limits(main_window_settings());
  const PixelSize drawn{600, 800};
  const struct {
    const char* name;
    WindowSystem system;
    bool solid_frame;
    PixelSize surface;
    Limits hints;
  } cases[] = {
      // GTK adds the client-side shadow to the hints itself.
      {"X11, composited (shadow)", WindowSystem::X11, false, {652, 852}, {{{480, 600}}, {{800, 1200}}}},
      // The 1 px frame drawn without a compositor is not counted by GTK.
      {"X11, no compositor (1 px frame)", WindowSystem::X11, true, {602, 802}, {{{482, 602}}, {{802, 1202}}}},
      {"X11, no compositor (5 px theme frame)", WindowSystem::X11, true, {610, 810}, {{{490, 610}}, {{810, 1210}}}},
      // Wayland limits are sizes of the whole surface, shadow included.
      {"Wayland (shadow 26/26/23/29)", WindowSystem::Wayland, false, {652, 852}, {{{532, 652}}, {{852, 1252}}}},
      {"Wayland, surface not yet grown", WindowSystem::Wayland, false, {600, 780}, {{{480, 600}}, {{800, 1200}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_limits(page, uncounted_surround(c.system, c.solid_frame, c.surface, drawn)), c.hints) << c.name;
  }
}

TEST(PageSizeLimits, ASideWithoutItsOwnLimitIsUnbounded) {
  const struct {
    const char* name;
    std::optional<double> min_width, min_height, max_width, max_height;
    Limits page;
    PixelSize surround;
    Limits hints;
  } cases[] = {
      {"none", {}, {}, {}, {}, {}, {40, 30}, {}},
      {"minimum width only", 300.4, {}, {}, {}, {{{300, 0}}, {}}, {40, 30}, {{{340, 30}}, {}}},
      {"maximum height only",
       {},
       {},
       {},
       700.5,
       {{}, {{kUnlimitedSide, 701}}},
       {40, 30},
       {{}, {{kUnlimitedSide, 731}}}},
      {"both", 10, 20, 30, 40, {{{10, 20}}, {{30, 40}}}, {0, 0}, {{{10, 20}}, {{30, 40}}}},
  };
  for (const auto& c : cases) {
    WindowSettings settings;
    settings.min_width = c.min_width;
    settings.min_height = c.min_height;
    settings.max_width = c.max_width;
    settings.max_height = c.max_height;
    const Limits page = page_size_limits(settings);
    EXPECT_EQ(page, c.page) << c.name;
    EXPECT_EQ(window_limits(page, c.surround), c.hints) << c.name;
  }
}

TEST(InitialPageSize, TheSettingsSizeWithinTheLimits) {
  const struct {
    double width, height;
    PixelSize page;
  } cases[] = {{600, 800, {600, 800}}, {2000, 2000, {800, 1200}}, {10, 10, {480, 600}}, {600.6, 799.4, {601, 799}}};
  for (const auto& c : cases) {
    WindowSettings settings = main_window_settings();
    settings.width = c.width;
    settings.height = c.height;
    EXPECT_EQ(initial_page_size(settings), c.page) << c.width << "x" << c.height;
  }
  WindowSettings unlimited;
  unlimited.width = 5000;
  unlimited.height = 1;
  EXPECT_EQ(initial_page_size(unlimited), (PixelSize{5000, 1}));
}

TEST(ClampPageSize, AMaximumBelowTheMinimumGivesTheMinimum) {
  EXPECT_EQ(clamp_page_size({500, 500}, {{{400, 400}}, {{300, 300}}}), (PixelSize{400, 400}));
}

}  // namespace
}  // namespace tidra
