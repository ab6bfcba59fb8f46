// SPDX-License-Identifier: GPL-2.0-or-later
// Draw macros: the pen moves and the lines they draw, letters in either
// case, blanks, the colour kept from one macro to the next, and the
// macros the service refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "draw/screen.h"
#include "services/program_end.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

// Opening the screen puts the pen at (320,240) with white as the macro colour; tests that set no
// point of their own count from there.
class Macros : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(screen); }
  GraphicsScreen screen;
};

TEST_F(Macros, CaronStrokesFromASetPixel) {
  set_pixel(screen, 0, 1, 11);
  // F2 goes down and right to (2,3), then E3 up and right to (5,0). Each stroke begins on the last
  // pixel of the one before, so 1 + 2 + 3 pixels are lit.
  draw_macro(screen, "C11F2E3");
  EXPECT_EQ(lit_pixels(screen),
            (Points{{0, 1}, {1, 2}, {2, 3}, {3, 2}, {4, 1}, {5, 0}}));
  for (const auto& [x, y] : lit_pixels(screen)) {
    EXPECT_EQ(pixel_at(screen, x, y), 11);
  }
  EXPECT_EQ(screen.point_x, 5);
  EXPECT_EQ(screen.point_y, 0);
  EXPECT_EQ(screen.macro_colour, 11);
}

TEST_F(Macros, ThreeLinesEndingEighteenRightAndTwentySixBelow) {
  set_pixel(screen, 78, 304, 6);
  // Down 60 and up 34 leave the pen 26 below its start. The small letters and the blank at the end
  // must make no difference.
  draw_macro(screen, "c6d60r18u34 ");
  EXPECT_EQ(screen.point_x, 78 + 18);
  EXPECT_EQ(screen.point_y, 304 + 26);
  const Points lit = lit_pixels(screen);
  // The first stroke counts both its ends, 61 pixels; the others share their corner and add just
  // their lengths.
  EXPECT_EQ(lit.size(), 61u + 18u + 34u);
  for (int y = 304; y <= 364; ++y) {
    EXPECT_EQ(pixel_at(screen, 78, y), 6) << y;
  }
  for (int x = 78; x <= 96; ++x) {
    EXPECT_EQ(pixel_at(screen, x, 364), 6) << x;
  }
  for (int y = 330; y <= 364; ++y) {
    EXPECT_EQ(pixel_at(screen, 96, y), 6) << y;
  }

  GraphicsScreen capitals;
  open_screen(capitals);
  set_pixel(capitals, 78, 304, 6);
  draw_macro(capitals, "C6D60R18U34");
  EXPECT_EQ(capitals.pixels, screen.pixels);
}

TEST_F(Macros, EveryMoveGoesItsWay) {
  struct Case {
    const char* macro;
    int dx;
    int dy;
  };
  // R0 moves nowhere but still lights the pen's pixel, and leading zeros in a count are harmless.
  const Case cases[] = {
      {"U7", 0, -7}, {"D7", 0, 7},  {"L7", -7, 0}, {"R7", 7, 0}, {"E7", 7, -7},
      {"F7", 7, 7},  {"u7", 0, -7}, {"f7", 7, 7},  {"R0", 0, 0}, {"R007", 7, 0},
  };
  for (const Case& c : cases) {
    open_screen(screen);
    draw_macro(screen, std::string("C9") + c.macro);
    EXPECT_EQ(screen.point_x, 320 + c.dx) << c.macro;
    EXPECT_EQ(screen.point_y, 240 + c.dy) << c.macro;
    // A diagonal advances both coordinates in one step, so E7 lights 8 pixels, not 15.
    const int steps = std::max(std::abs(c.dx), std::abs(c.dy));
    EXPECT_EQ(lit_pixels(screen).size(), static_cast<std::size_t>(steps + 1))
        << c.macro;
    EXPECT_EQ(pixel_at(screen, 320, 240), 9) << c.macro;
    EXPECT_EQ(pixel_at(screen, 320 + c.dx, 240 + c.dy), 9) << c.macro;
  }
}

TEST_F(Macros, BlanksBeforeCommandsAreSkipped) {
  draw_macro(screen, " \tC3\nR2 D2\t\n ");
  EXPECT_EQ(
      lit_pixels(screen),
      (Points{{320, 240}, {321, 240}, {322, 240}, {322, 241}, {322, 242}}));
  EXPECT_EQ(screen.point_x, 322);
  EXPECT_EQ(screen.point_y, 242);
}

TEST_F(Macros, ColourStaysForTheNextMacro) {
  draw_macro(screen, "C5");
  EXPECT_EQ(screen.macro_colour, 5);
  // A colour command on its own stores the colour and draws nothing.
  EXPECT_TRUE(lit_pixels(screen).empty());
  draw_macro(screen, "R3");
  EXPECT_EQ(pixel_at(screen, 323, 240), 5);
  // A macro without C draws in white right after the screen opens.
  open_screen(screen);
  // Opening the screen again has dropped the 5 left by the earlier macro.
  draw_macro(screen, "L1");
  EXPECT_EQ(pixel_at(screen, 319, 240), 15);
}

TEST_F(Macros, MovesOffTheScreenAreClippedAndThePenFollows) {
  screen.point_x = 630;
  screen.point_y = 5;
  draw_macro(screen, "C2R32767U20L32767");
  EXPECT_EQ(screen.point_x, 630);
  EXPECT_EQ(screen.point_y, -15);
  EXPECT_EQ(lit_pixels(screen).size(), 10u);
  EXPECT_EQ(pixel_at(screen, 639, 5), 2);
}

TEST_F(Macros, BadMacrosAreIllegalFunctionCalls) {
  // 32768 is one more than the largest count, 32767, and 16 is one past the last colour. A sign or
  // a blank between letter and number is refused, and the long row of digits must be rejected, not
  // wrapped round. In C2R5Q the fault comes after valid commands.
  const char* const bad[] = {
      "X5",
      "C",
      "R",
      "R32768",
      "R-1",
      "C16",
      "R 5",
      "R5,",
      "M10,10",
      "C2R5Q",
      "5R",
      "R+3",
      "D99999999999999999999",
  };
  for (const char* macro : bad) {
    open_screen(screen);
    try {
      draw_macro(screen, macro);
      // Records the failure without leaving the test, so the remaining macros are still tried.
      ADD_FAILURE() << "accepted \"" << macro << "\"";
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.error_number, error_illegal_function_call) << macro;
      EXPECT_FALSE(end.message.empty()) << macro;
    }
  }
}

}  // namespace
}  // namespace pelomir
