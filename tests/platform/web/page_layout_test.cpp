// SPDX-License-Identifier: GPL-2.0-or-later
// The page's layout on phones, tablets and desktops: which way the
// keyboard goes, how large the picture is, and that nothing overlaps,
// leaves the safe area or gets smaller than a finger.
#include "platform/web/page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelomir {
namespace {

constexpr double bar = 44.0;  // one row of the bar's buttons

PageRoom room(double width, double height, double ratio, bool keyboard) {
  PageRoom r;
  r.width = width;
  r.height = height;
  r.device_pixel_ratio = ratio;
  r.bar_height = bar;
  r.keyboard = keyboard;
  return r;
}

std::string describe(const PageRoom& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "@" +
         std::to_string(r.device_pixel_ratio) +
         (r.keyboard ? " with keys" : "");
}

bool inside(const PageBox& inner, const PageBox& outer) {
  constexpr double slack = 1e-6;
  return inner.left >= outer.left - slack && inner.top >= outer.top - slack &&
         inner.left + inner.width <= outer.left + outer.width + slack &&
         inner.top + inner.height <= outer.top + outer.height + slack;
}

bool overlap(const PageBox& a, const PageBox& b) {
  constexpr double slack = 1e-6;
  return a.left + a.width > b.left + slack &&
         b.left + b.width > a.left + slack &&
         a.top + a.height > b.top + slack && b.top + b.height > a.top + slack;
}

// What holds on every screen: the parts inside the safe area, apart, the
// canvas in its picture box, the keys a finger's size.
void expect_sound(const PageRoom& r, const PageLayout& layout) {
  const PageBox safe{r.safe_left, r.safe_top,
                     r.width - r.safe_left - r.safe_right,
                     r.height - r.safe_top - r.safe_bottom};
  const std::string what = describe(r);
  EXPECT_TRUE(inside(layout.bar, safe)) << what;
  EXPECT_TRUE(inside(layout.stage, safe)) << what;
  EXPECT_TRUE(inside(layout.canvas, layout.picture)) << what;
  EXPECT_TRUE(inside(layout.picture, layout.stage)) << what;
  EXPECT_FALSE(overlap(layout.stage, layout.bar)) << what;
  EXPECT_NEAR(layout.bar.height, r.bar_height, 1e-9) << what;
  EXPECT_GT(layout.canvas.width, 0.0) << what;
  EXPECT_NEAR(layout.canvas.width * 3, layout.canvas.height * 4, 1e-6) << what;
  if (!r.keyboard) {
    EXPECT_FALSE(layout.keyboard_shown) << what;
    return;
  }
  EXPECT_TRUE(layout.keyboard_shown) << what;
  EXPECT_TRUE(inside(layout.keyboard, layout.stage)) << what;
  EXPECT_FALSE(overlap(layout.keyboard, layout.picture)) << what;
  EXPECT_GE(layout.key_height, least_key_height) << what;
  EXPECT_LE(layout.key_height, most_key_height) << what;
  EXPECT_GE(layout.key_width, least_key_width) << what;
  EXPECT_LE(layout.key_width, most_key_width) << what;
  // The keys fill the keyboard's box exactly.
  EXPECT_NEAR(11 * layout.key_width + 10 * key_gap + 2 * keyboard_padding,
              layout.keyboard.width, 1e-6)
      << what;
  EXPECT_NEAR(4 * layout.key_height + 3 * key_gap + 2 * keyboard_padding,
              layout.keyboard.height, 1e-6)
      << what;
}

double keyboard_height_for_test(double key_height) {
  return keyboard_rows * key_height + (keyboard_rows - 1) * key_gap +
         2 * keyboard_padding;
}

struct ScreenCase {
  std::string what;
  PageRoom room;
  bool beside;
  double canvas_width;
  bool crisp;
  bool smooth;
};

PageRoom notched(PageRoom r, double top, double right, double bottom,
                 double left) {
  r.safe_top = top;
  r.safe_right = right;
  r.safe_bottom = bottom;
  r.safe_left = left;
  return r;
}

TEST(PageLayout, ScreensOfEverySize) {
  const std::vector<ScreenCase> cases = {
      // The whole width of a portrait phone, 1.83 device pixels a screen
      // pixel, sharp; the keys below.
      {"phone", room(390, 844, 3, true), false, 390, false, false},
      {"small phone", room(320, 568, 2, true), false, 320, true, false},
      // Landscape: the keyboard beside the picture, which takes the
      // stage's height.
      {"phone on its side", room(844, 390, 3, true), true,
       (390.0 - bar) * 4 / 3, false, false},
      {"small phone on its side", room(568, 320, 2, true), true, 268, false,
       true},
      {"notched phone on its side",
       notched(room(844, 390, 3, true), 0, 47, 21, 47), true,
       (390.0 - 21 - bar) * 4 / 3, false, false},
      // A tablet has room for 640x480 and the keys below, crisp.
      {"tablet", room(768, 1024, 2, true), false, 640, true, false},
      {"tablet on its side", room(1024, 768, 2, true), false, 640, true, false},
      {"tablet without keys", room(768, 1024, 2, false), false, 640, true,
       false},
      // A low desktop window: the picture gives way, the bar stays.
      {"low window", room(800, 457, 1, false), false, (457.0 - bar) * 4 / 3,
       false, true},
      {"low window with keys", room(800, 457, 1, true), true, 500, false, true},
      {"desktop", room(1400, 1100, 1, false), false, 1280, true, false},
      {"4K desktop", room(3840, 2160, 1, false), false, 2560, true, false},
      {"4K desktop at 200 %", room(1920, 1080, 2, false), false, 1280, true,
       false},
  };
  for (const ScreenCase& c : cases) {
    const PageLayout layout = lay_out_page(c.room);
    expect_sound(c.room, layout);
    EXPECT_EQ(layout.keyboard_beside, c.beside) << c.what;
    EXPECT_NEAR(layout.canvas.width, c.canvas_width, 1e-6) << c.what;
    EXPECT_EQ(layout.fit.crisp, c.crisp) << c.what;
    EXPECT_EQ(layout.fit.smooth, c.smooth) << c.what;
  }
}

// A wide page too low for a finger's keys beside the picture (a desktop
// window dragged flat, a phone's browser with its own bars): the keys
// stay below, across the stage's bottom, and share its height with the
// picture half and half. As soon as the stage holds a finger's keys, they
// go beside, where the picture is larger.
TEST(PageLayout, WideButLowStageKeepsTheKeysBelow) {
  const double least_keys = keyboard_height_for_test(least_key_height);
  ASSERT_DOUBLE_EQ(least_keys, 191.0);
  struct LowCase {
    double width;
    double stage_height;
    bool beside;
  };
  const std::vector<LowCase> cases = {
      {800, 120, false},        {1280, 156, false},
      {1920, 190, false},       {3840, 100, false},
      {1280, least_keys, true}, {1920, least_keys + 1, true},
  };
  for (const LowCase& c : cases) {
    const PageRoom r = room(c.width, c.stage_height + bar, 1, true);
    const PageLayout layout = lay_out_page(r);
    const std::string what = describe(r);
    ASSERT_DOUBLE_EQ(layout.stage.height, c.stage_height) << what;
    EXPECT_EQ(layout.keyboard_beside, c.beside) << what;
    EXPECT_TRUE(inside(layout.keyboard, layout.stage)) << what;
    EXPECT_TRUE(inside(layout.canvas, layout.picture)) << what;
    EXPECT_FALSE(overlap(layout.keyboard, layout.picture)) << what;
    EXPECT_FALSE(overlap(layout.stage, layout.bar)) << what;
    // The keys at the stage's bottom either way.
    EXPECT_DOUBLE_EQ(layout.keyboard.top + layout.keyboard.height,
                     layout.stage.top + layout.stage.height)
        << what;
    if (c.beside) {
      EXPECT_DOUBLE_EQ(layout.picture.height, c.stage_height) << what;
      EXPECT_DOUBLE_EQ(layout.keyboard.left + layout.keyboard.width,
                       layout.stage.width)
          << what;
      EXPECT_GE(layout.key_height, least_key_height) << what;
      continue;
    }
    EXPECT_DOUBLE_EQ(layout.keyboard.height, c.stage_height / 2) << what;
    EXPECT_DOUBLE_EQ(layout.picture.top, layout.stage.top) << what;
    EXPECT_DOUBLE_EQ(layout.picture.height, c.stage_height / 2) << what;
    EXPECT_DOUBLE_EQ(layout.picture.width, c.width) << what;
    EXPECT_DOUBLE_EQ(layout.canvas.height, c.stage_height / 2) << what;
    // Across the stage at the widest keys' width, centred.
    const double widest =
        11 * most_key_width + 10 * key_gap + 2 * keyboard_padding;
    EXPECT_DOUBLE_EQ(layout.keyboard.width, std::min(c.width, widest)) << what;
    EXPECT_DOUBLE_EQ(layout.keyboard.left,
                     (c.width - layout.keyboard.width) / 2)
        << what;
    EXPECT_NEAR(layout.key_height * 4 + 3 * key_gap + 2 * keyboard_padding,
                layout.keyboard.height, 1e-9)
        << what;
  }
}

TEST(PageLayout, KeysAFingerWideOnAPhone) {
  // At 390 CSS pixels a letter key is at least 32 wide, at 320 at least
  // 24; taller keys where the portrait phone has the room.
  const PageLayout phone = lay_out_page(room(390, 844, 3, true));
  EXPECT_GE(phone.key_width, 32.0);
  EXPECT_DOUBLE_EQ(phone.key_height, most_key_height);
  EXPECT_DOUBLE_EQ(phone.keyboard.top + phone.keyboard.height, 844 - bar);
  const PageLayout small = lay_out_page(room(320, 568, 2, true));
  EXPECT_GE(small.key_width, 24.0);
  // A wide tablet's keys stop at a hand's size, the keyboard centred.
  const PageLayout wide = lay_out_page(room(1366, 1024, 2, true));
  EXPECT_DOUBLE_EQ(wide.key_width, most_key_width);
  EXPECT_NEAR(wide.keyboard.left * 2 + wide.keyboard.width, 1366, 1e-9);
}

TEST(PageLayout, TheBarAtTheBottomOfTheSafeArea) {
  const PageRoom r = notched(room(844, 390, 3, true), 0, 47, 21, 47);
  const PageLayout layout = lay_out_page(r);
  EXPECT_DOUBLE_EQ(layout.bar.left, 47);
  EXPECT_DOUBLE_EQ(layout.bar.width, 750);
  EXPECT_DOUBLE_EQ(layout.bar.top, 390 - 21 - bar);
  // Full screen has no bar: the stage is the whole safe area.
  PageRoom full = room(844, 390, 3, true);
  full.bar_height = 0;
  const PageLayout whole = lay_out_page(full);
  EXPECT_DOUBLE_EQ(whole.stage.height, 390);
}

// From 320x568 to a 4K screen, both ways up, with and without keys: the
// parts never overlap, never leave the screen, and the keys stay a
// finger's size.
TEST(PageLayout, SoundOnEveryScreenBetween) {
  for (double width = 320; width <= 3840; width += 37) {
    for (const double aspect : {568.0 / 320, 16.0 / 9, 4.0 / 3, 1.0, 3.0 / 4,
                                9.0 / 16, 320.0 / 568}) {
      const double height = width * aspect;
      const double shorter = std::min(width, height);
      const double longer = std::max(width, height);
      if (shorter < 320 || longer < 568 || longer > 3840) {
        continue;
      }
      for (const bool keyboard : {false, true}) {
        for (const double ratio : {1.0, 2.0, 3.0}) {
          const PageRoom r = room(width, height, ratio, keyboard);
          expect_sound(r, lay_out_page(r));
        }
      }
    }
  }
}

TEST(PageLayout, NothingNegativeFromBadMeasures) {
  PageRoom r = room(-1, 1.0 / 0.0, 0.0 / 0.0, true);
  r.bar_height = 1e9;
  const PageLayout layout = lay_out_page(r);
  EXPECT_GE(layout.canvas.width, 0.0);
  EXPECT_GE(layout.keyboard.width, 0.0);
  EXPECT_GE(layout.keyboard.height, 0.0);
  EXPECT_GE(layout.stage.height, 0.0);
}

}  // namespace
}  // namespace pelomir
