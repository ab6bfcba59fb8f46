// SPDX-License-Identifier: GPL-2.0-or-later
// The screen's own state: what opening and clearing leave, single pixels,
// filled boxes, reads off the screen, and that every drawing operation
// marks the screen for presenting.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "draw/screen.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

// Exercises the screen's state and its simplest drawing calls, and reads the result back as
// pixels, cursor, colours, graphics point and changed flag. The tests of opening and clearing
// start from this scribbled screen, whose values all differ from the expected resets, so a field
// that was merely left alone cannot pass for one that was reset. The drawing tests mostly open a
// new screen first, since they count lit pixels and need a black ground. Where a shape is clipped,
// the graphics point is still expected at the coordinates as given.
GraphicsScreen scribbled_screen() {
  GraphicsScreen screen;
  screen.pixels.fill(9);
  screen.point_x = -4;
  screen.point_y = 999;
  screen.cursor = {12, 0, 3};
  screen.macro_colour = 4;
  screen.drawing_colour = 6;
  screen.changed = false;
  return screen;
}

TEST(OpenScreen, StartsBlackWithWhiteColoursAtTheCentre) {
  GraphicsScreen screen = scribbled_screen();
  open_screen(screen);
  EXPECT_EQ(lit_pixels(screen).size(), 0U);
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
  // All three colours go to 15 here, whereas clearing keeps them; that is the difference between
  // the two calls.
  EXPECT_EQ(screen.cursor.colour, 15);
  EXPECT_EQ(screen.macro_colour, 15);
  EXPECT_EQ(screen.drawing_colour, 15);
  EXPECT_EQ(screen.point_x, 320);
  EXPECT_EQ(screen.point_y, 240);
  EXPECT_TRUE(screen.changed);
}

TEST(ClearScreen, BlanksAndHomesButKeepsTheColours) {
  GraphicsScreen screen = scribbled_screen();
  clear_screen(screen);
  EXPECT_EQ(lit_pixels(screen).size(), 0U);
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
  // 3, 4 and 6 are the scribbled values. None of them is 15, so a clear that reset the colours as
  // opening does would fail here.
  EXPECT_EQ(screen.cursor.colour, 3);
  EXPECT_EQ(screen.macro_colour, 4);
  EXPECT_EQ(screen.drawing_colour, 6);
  EXPECT_EQ(screen.point_x, 320);
  EXPECT_EQ(screen.point_y, 240);
  EXPECT_TRUE(screen.changed);
}

TEST(SetPixel, SetsOnePixelAndMovesThePointEvenOffTheScreen) {
  GraphicsScreen screen;
  open_screen(screen);
  // The last pixel on the screen: coordinates count from 0, so 640 and 480 are already outside.
  set_pixel(screen, 639, 479, 14);
  EXPECT_EQ(pixel_at(screen, 639, 479), 14);
  EXPECT_EQ(lit_pixels(screen).size(), 1U);
  EXPECT_EQ(screen.point_x, 639);
  EXPECT_EQ(screen.point_y, 479);

  // One step beyond each of the four edges. The count must stay at 1, the pixel set above; in a
  // buffer stored row by row, an unchecked (640, 0) would light (0, 1) instead.
  for (const auto& [x, y] : {std::array{-1, 0}, std::array{640, 0},
                             std::array{0, -1}, std::array{0, 480}}) {
    set_pixel(screen, x, y, 2);
    EXPECT_EQ(lit_pixels(screen).size(), 1U) << x << "," << y;
    EXPECT_EQ(screen.point_x, x);
    EXPECT_EQ(screen.point_y, y);
  }
}

TEST(SetPixel, ColourIsKeptToThePaletteNumbers) {
  GraphicsScreen screen;
  open_screen(screen);
  // 0x1C is 28, or 16 + 12. Its low four bits survive, which gives colour 12.
  set_pixel(screen, 5, 5, 0x1C);
  EXPECT_EQ(pixel_at(screen, 5, 5), 12);
}

TEST(PixelAt, OffTheScreenReadsBlack) {
  GraphicsScreen screen;
  // With every stored pixel at 7, a 0 can only come from the rule for coordinates off the screen,
  // not from a neighbouring row.
  screen.pixels.fill(7);
  EXPECT_EQ(pixel_at(screen, 0, 0), 7);
  EXPECT_EQ(pixel_at(screen, -1, 0), 0);
  EXPECT_EQ(pixel_at(screen, 640, 10), 0);
  EXPECT_EQ(pixel_at(screen, 10, -1), 0);
  EXPECT_EQ(pixel_at(screen, 10, 480), 0);
}

TEST(FillBox, CoversTheSamePixelsWhicheverCornersAreGiven) {
  // The same rectangle from each pair of opposite corners, in both orders. Edges are included, so
  // 30 to 33 by 40 to 42 is 4 * 3 = 12 pixels; the scan goes one pixel further on each side to
  // catch a box grown too large.
  for (const auto& [x1, y1, x2, y2] :
       {std::array{30, 40, 33, 42}, std::array{33, 42, 30, 40},
        std::array{30, 42, 33, 40}, std::array{33, 40, 30, 42}}) {
    GraphicsScreen screen;
    open_screen(screen);
    fill_box(screen, x1, y1, x2, y2, 10);
    for (int y = 39; y <= 43; ++y) {
      for (int x = 29; x <= 34; ++x) {
        const bool inside = x >= 30 && x <= 33 && y >= 40 && y <= 42;
        ASSERT_EQ(pixel_at(screen, x, y), inside ? 10 : 0) << x << "," << y;
      }
    }
    // The point ends at the second corner as it was passed, not at the lower right one: from (33,
    // 42) to (30, 40) it stays at (30, 40).
    EXPECT_EQ(screen.point_x, x2);
    EXPECT_EQ(screen.point_y, y2);
  }
}

TEST(FillBox, IsClippedToTheScreen) {
  GraphicsScreen screen;
  open_screen(screen);
  fill_box(screen, -100, 470, 2, 5000, 1);
  // What remains is columns 0 to 2 and rows 470 to 479, thus 3 * 10 pixels.
  EXPECT_EQ(lit_pixels(screen).size(), 3U * 10U);
  EXPECT_EQ(pixel_at(screen, 2, 479), 1);
  EXPECT_EQ(pixel_at(screen, 0, 470), 1);
  EXPECT_EQ(pixel_at(screen, 3, 470), 0);

  // Both boxes miss the screen entirely, one to the right and one above. Neither may add a pixel,
  // yet the point follows the last one to its unclipped corner (20, -1).
  fill_box(screen, 700, 10, 800, 20, 1);
  fill_box(screen, 10, -50, 20, -1, 1);
  EXPECT_EQ(lit_pixels(screen).size(), 3U * 10U);
  EXPECT_EQ(screen.point_x, 20);
  EXPECT_EQ(screen.point_y, -1);
}

TEST(Drawing, EveryOperationMarksTheScreenChanged) {
  Image image;
  image.width = 2;
  image.height = 1;
  image.pixels = {1, 2};
  const std::pair<std::string, std::function<void(GraphicsScreen&)>> ops[] = {
      {"set_pixel", [](GraphicsScreen& s) { set_pixel(s, 1, 1, 2); }},
      {"draw_line", [](GraphicsScreen& s) { draw_line(s, 1, 1, 5, 5, 2); }},
      {"draw_line_to", [](GraphicsScreen& s) { draw_line_to(s, 5, 5, 2); }},
      {"draw_box", [](GraphicsScreen& s) { draw_box(s, 1, 1, 5, 5, 2); }},
      {"fill_box", [](GraphicsScreen& s) { fill_box(s, 1, 1, 5, 5, 2); }},
      {"draw_ellipse",
       [](GraphicsScreen& s) { draw_ellipse(s, 50, 50, 10, 2); }},
      {"flood_fill", [](GraphicsScreen& s) { flood_fill(s, 1, 1, 2); }},
      {"pattern_fill",
       [](GraphicsScreen& s) { pattern_fill(s, 1, 1, "IAI", 15); }},
      {"draw_macro", [](GraphicsScreen& s) { draw_macro(s, "C2R5"); }},
      {"put_image",
       [&image](GraphicsScreen& s) {
         put_image(s, 1, 1, image, PutMode::Replace);
       }},
      {"clear_screen", [](GraphicsScreen& s) { clear_screen(s); }},
      {"open_screen", [](GraphicsScreen& s) { open_screen(s); }},
  };
  for (const auto& [name, op] : ops) {
    GraphicsScreen screen;
    open_screen(screen);
    // Opening sets the flag itself, so it has to be cleared before the operation, or each check
    // would pass without the operation doing anything.
    screen.changed = false;
    op(screen);
    EXPECT_TRUE(screen.changed) << name;
  }
}

}  // namespace
}  // namespace pelomir
