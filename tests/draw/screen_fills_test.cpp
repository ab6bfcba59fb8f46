// SPDX-License-Identifier: GPL-2.0-or-later
// The region fills: which pixels belong to the region (judged before the
// fill paints anything), that borders stay, and the colours a FillPattern
// gives each place of the screen.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "draw/screen.h"
#include "services/program_end.h"

namespace pelomir {
namespace {

class Fills : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(screen); }

  // Every pixel on the screen is what `expected` says.
  template <typename Expected>
  void expect_screen(Expected expected) {
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        ASSERT_EQ(pixel_at(screen, x, y), expected(x, y))
            << "at " << x << "," << y;
      }
    }
  }

  GraphicsScreen screen;
};

TEST_F(Fills, FloodFillOfTheBlankScreenCoversEveryPixel) {
  flood_fill(screen, 639, 479, 3);
  expect_screen([](int, int) { return 3; });
  EXPECT_EQ(screen.point_x, 639);
  EXPECT_EQ(screen.point_y, 479);
}

TEST_F(Fills, FloodFillStopsAtTheBorderAndKeepsIt) {
  draw_box(screen, 10, 10, 30, 20, 4);
  set_pixel(screen, 15, 15, 9);  // another colour inside is painted over
  flood_fill(screen, 20, 12, 2, 4);
  expect_screen([](int x, int y) {
    const bool inside = x > 10 && x < 30 && y > 10 && y < 20;
    const bool edge = x >= 10 && x <= 30 && y >= 10 && y <= 20 && !inside;
    return edge ? 4 : inside ? 2 : 0;
  });
  EXPECT_EQ(screen.point_x, 20);
  EXPECT_EQ(screen.point_y, 12);
}

// Steps are left, right, up and down only: a diagonal gap in the border
// does not let the fill out.
TEST_F(Fills, RegionIsFourConnected) {
  draw_line(screen, 0, 20, 20, 0, 6);
  flood_fill(screen, 0, 0, 1, 6);
  expect_screen([](int x, int y) {
    return x + y == 20 ? 6 : x + y < 20 ? 1 : 0;
  });
}

// Pixels that already have the colour the fill would give them are not
// border and do not stop it.
TEST_F(Fills, RunsThroughPixelsThatAlreadyHaveTheFillColour) {
  for (const bool with_pattern : {false, true}) {
    open_screen(screen);
    draw_box(screen, 10, 10, 40, 20, 4);
    draw_line(screen, 25, 11, 25, 19, 1);
    if (with_pattern) {
      pattern_fill(screen, 12, 15, "\xFF", 4);
    } else {
      flood_fill(screen, 12, 15, 1, 4);
    }
    EXPECT_EQ(pixel_at(screen, 35, 15), 1) << with_pattern;
    EXPECT_EQ(pixel_at(screen, 39, 19), 1) << with_pattern;
    EXPECT_EQ(pixel_at(screen, 45, 15), 0) << with_pattern;
  }
}

// A pattern can paint the border colour; the region is still the one the
// screen had before the fill, so nothing is cut off and nothing leaks.
TEST_F(Fills, RegionIsJudgedOnTheScreenBeforeTheFill) {
  // A maze-like region: a box split by a wall with a gap at the bottom.
  draw_box(screen, 100, 100, 200, 150, 7);
  draw_line(screen, 150, 100, 150, 145, 7);
  // Every pixel of "\xFF\xFF\xFF" is 1 + 2 + 4 = 7, the border colour.
  pattern_fill(screen, 120, 120, "\xFF\xFF\xFF", 7);
  expect_screen([](int x, int y) {
    const bool in_box = x >= 100 && x <= 200 && y >= 100 && y <= 150;
    return in_box ? 7 : 0;
  });
}

TEST_F(Fills, NothingIsDrawnFromASeedOffTheScreenOrOnTheBorder) {
  draw_box(screen, 10, 10, 30, 20, 4);
  const Pixels before = screen.pixels;
  const std::array<std::array<int, 2>, 5> seeds = {
      {{-1, 5}, {640, 5}, {5, -1}, {5, 480}, {10, 15}}};
  for (const auto& [x, y] : seeds) {
    flood_fill(screen, x, y, 2, 4);
    pattern_fill(screen, x, y, "IAI", 4);
    EXPECT_EQ(screen.pixels, before) << x << "," << y;
    EXPECT_EQ(screen.point_x, x);
    EXPECT_EQ(screen.point_y, y);
  }
  // Without a border colour the fill colour is the border.
  flood_fill(screen, 10, 15, 4);
  EXPECT_EQ(screen.pixels, before);
}

TEST_F(Fills, IAIGivesTheSameEightColoursOnEveryLine) {
  pattern_fill(screen, 320, 240, "IAI", 15);
  const int colours[8] = {0, 7, 0, 0, 5, 0, 0, 7};
  expect_screen([&colours](int x, int) { return colours[x % 8]; });
}

// Rows follow the screen line, not the seed; bytes missing from the last
// row count as 0.
TEST_F(Fills, PatternRowsFollowTheScreenLine) {
  struct Case {
    std::string pattern;
    std::array<std::array<int, 8>, 3> lines;  // colours on lines 0, 1, 2
  };
  const Case cases[] = {
      // Two rows: colour 1 on even lines, colour 2 on odd lines.
      {std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8),
       {{{1, 1, 1, 1, 1, 1, 1, 1},
         {2, 2, 2, 2, 2, 2, 2, 2},
         {1, 1, 1, 1, 1, 1, 1, 1}}}},
      // Six bytes: the second row has only the values 1 and 2.
      {std::string("\x00\x00\x00\x00\xF0\x0F", 6),
       {{{0, 0, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 1, 2, 2, 2, 2},
         {0, 0, 0, 0, 0, 0, 0, 0}}}},
      // Five bytes: a first row worth 8 on the left half, a second row of
      // one byte worth 1 on the right half.
      {std::string("\x00\x00\x00\xF0\x0F", 5),
       {{{8, 8, 8, 8, 0, 0, 0, 0},
         {0, 0, 0, 0, 1, 1, 1, 1},
         {8, 8, 8, 8, 0, 0, 0, 0}}}},
      // Three rows: line 3 starts over.
      {std::string("\x88\x00\x00\x00\x44\x00\x00\x00\x22\x00\x00\x00", 12),
       {{{1, 0, 0, 0, 1, 0, 0, 0},
         {0, 1, 0, 0, 0, 1, 0, 0},
         {0, 0, 1, 0, 0, 0, 1, 0}}}},
  };
  for (const Case& c : cases) {
    for (const int seed_y : {1, 200, 479}) {
      open_screen(screen);
      pattern_fill(screen, 5, seed_y, c.pattern, 15);
      const std::size_t rows = (c.pattern.size() + 3) / 4;
      for (int y = 0; y < screen_height; y += 97) {
        for (int x = 0; x < 16; ++x) {
          const int line = rows == 3 ? y % 3 : (y % 2 == 0 ? 0 : 1);
          ASSERT_EQ(pixel_at(screen, x, y), c.lines[line][x % 8])
              << c.pattern.size() << "-byte pattern at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Fills, PatternFillStaysInsideItsBorder) {
  draw_box(screen, 50, 50, 60, 60, 12);
  pattern_fill(screen, 55, 55, "\xFF", 12);
  for (int y = 49; y <= 61; ++y) {
    for (int x = 49; x <= 61; ++x) {
      const bool inside = x > 50 && x < 60 && y > 50 && y < 60;
      const bool edge = x >= 50 && x <= 60 && y >= 50 && y <= 60 && !inside;
      ASSERT_EQ(pixel_at(screen, x, y), edge     ? 12
                                        : inside ? 1
                                                 : 0)
          << x << "," << y;
    }
  }
}

TEST_F(Fills, EmptyPatternIsAnIllegalFunctionCall) {
  try {
    pattern_fill(screen, 5, 5, "", 15);
    FAIL() << "an empty pattern was accepted";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.error_number, error_illegal_function_call);
  }
}

}  // namespace
}  // namespace pelomir
