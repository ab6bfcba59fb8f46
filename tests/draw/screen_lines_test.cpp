// SPDX-License-Identifier: GPL-2.0-or-later
// Lines and boxes: the pixels of the error-term walk in every direction,
// the end it starts from, clipping and the graphics point they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "draw/screen.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

// Takes its list by value, so the caller's order survives. Pairs compare by x and then by y, which
// lets lists written in walking order be compared with lit_pixels.
Points sorted(Points points) {
  std::sort(points.begin(), points.end());
  return points;
}

// The walk exactly as the rule reads, every step, then the on-screen ones.
Points walked_line(long long x1, long long y1, long long x2, long long y2) {
  // Both coordinates are swapped together to keep the ends intact. A vertical line has equal x and
  // is not swapped, which changes the order of its pixels but not the set.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long long dx = x2 - x1;
  const long long sy = y2 < y1 ? -1 : 1;
  const long long dy = (y2 - y1) * sy;
  // An exact diagonal counts as x-major. Its term starts at the full length and returns to that
  // value after each step, so both coordinates move every time.
  const bool x_major = dx >= dy;
  const long long longer = x_major ? dx : dy;
  const long long shorter = x_major ? dy : dx;
  // From (0,0) to (5,2) the term starts at 4 - 5 = -1. It is 3 at x = 1, so y rises after that
  // pixel; then it is -3, 1, -5 and -1, with the second rise after x = 3. That gives rows 0, 0, 1,
  // 1, 2, 2.
  long long term = 2 * shorter - longer;
  long long x = x1;
  long long y = y1;
  Points points;
  // The bound is inclusive, so both ends are plotted and a line of length zero still gives one
  // pixel.
  for (long long step = 0; step <= longer; ++step) {
    // Steps off the screen are left out of the list but still advance the term. A clipped line
    // must therefore enter the screen with the term the full walk would have there.
    if (x >= 0 && x < screen_width && y >= 0 && y < screen_height) {
      points.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    // Zero already moves the shorter axis: from (0,0) to (4,2) the term starts at 0, so the second
    // pixel is (1,1) and not (1,0).
    if (term >= 0) {
      if (x_major) {
        y += sy;
      } else {
        x += 1;
      }
      term -= 2 * longer;
    }
    term += 2 * shorter;
    if (x_major) {
      x += 1;
    } else {
      y += sy;
    }
  }
  return sorted(points);
}

class Lines : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(screen); }
  GraphicsScreen screen;
};

// Lines whose pixels differ when traced from the other end: the walk must
// start at the end with the smaller x whichever end comes first.
TEST_F(Lines, PixelsOfTheErrorTermFromTheEndWithTheSmallerX) {
  // The pixels are listed in the order of the walk and sorted before the comparison.
  struct Case {
    int x1, y1, x2, y2;
    Points pixels;
  };
  // Reversed pairs share one pixel list. Walking (4,2) to (0,0) from its first end would give
  // (3,1) and (1,0) where the list has (3,2) and (1,1).
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      {4, 0, 0, 2, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {0, 4, 2, 0, {{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
      {2, 0, 0, 4, {{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
      {3, 5, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {7, 3, 7, 3, {{7, 3}}},
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
  };
  for (const Case& c : cases) {
    open_screen(screen);
    draw_line(screen, c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(lit_pixels(screen), sorted(c.pixels))
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(pixel_at(screen, c.x1, c.y1), 9);
    // The point is the second end as the caller gave it, even when the walk started there.
    EXPECT_EQ(screen.point_x, c.x2);
    EXPECT_EQ(screen.point_y, c.y2);
  }
}

// Ends scattered on and around the screen, in all eight directions.
TEST_F(Lines, EveryOctantAndEveryClippingMatchesTheFullWalk) {
  // A fixed seed repeats the same lines on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  // Both ranges reach 300 pixels past each side of the screen, so the lines include ones that
  // cross it, touch it partly or miss it.
  std::uniform_int_distribution<int> across(-300, 940);
  std::uniform_int_distribution<int> down(-300, 780);
  for (int i = 0; i < 400; ++i) {
    const int x1 = across(random);
    const int y1 = down(random);
    const int x2 = across(random);
    const int y2 = down(random);
    open_screen(screen);
    draw_line(screen, x1, y1, x2, y2, 3);
    ASSERT_EQ(lit_pixels(screen), walked_line(x1, y1, x2, y2))
        << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

TEST_F(Lines, EndsFarBeyondTheScreenAreClippedNotWalked) {
  // The ends are 4294967295 apart, more than an int holds, so the differences need a wider type.
  // Equal x and y at the start put the line through (0,0), and it leaves at the bottom after 480
  // pixels.
  draw_line(screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 5);
  Points diagonal;
  for (int i = 0; i < screen_height; ++i) {
    diagonal.emplace_back(i, i);
  }
  EXPECT_EQ(lit_pixels(screen), sorted(diagonal));
  EXPECT_EQ(screen.point_x, INT_MAX);
  EXPECT_EQ(screen.point_y, INT_MAX);

  open_screen(screen);
  draw_line(screen, -1000000, 5, 1000000, 5, 5);
  EXPECT_EQ(lit_pixels(screen).size(), static_cast<std::size_t>(screen_width));
  EXPECT_EQ(pixel_at(screen, 0, 5), 5);
  EXPECT_EQ(pixel_at(screen, 639, 5), 5);

  open_screen(screen);
  // The rows overlap the screen but the columns start at 700, so clipping has to reject the line
  // by x alone.
  draw_line(screen, 700, -10, 900, 500, 5);
  EXPECT_TRUE(lit_pixels(screen).empty());
}

TEST_F(Lines, LineToStartsAtTheGraphicsPoint) {
  set_pixel(screen, 10, 20, 1);
  draw_line_to(screen, 14, 20, 2);
  draw_line_to(screen, 14, 22, 4);
  EXPECT_EQ(lit_pixels(screen), sorted({{10, 20},
                                        {11, 20},
                                        {12, 20},
                                        {13, 20},
                                        {14, 20},
                                        {14, 21},
                                        {14, 22}}));
  // A line paints its starting pixel too: (10,20) goes from 1 to 2, and the corner (14,20) from 2
  // to 4.
  EXPECT_EQ(pixel_at(screen, 10, 20), 2);
  EXPECT_EQ(pixel_at(screen, 14, 20), 4);
  EXPECT_EQ(screen.point_x, 14);
  EXPECT_EQ(screen.point_y, 22);
}

TEST_F(Lines, BoxOfHeightZeroIsOneLine) {
  draw_box(screen, 85, 214, 212, 214, 6);
  const Points pixels = lit_pixels(screen);
  // Both end columns count: 212 - 85 + 1 = 128.
  ASSERT_EQ(pixels.size(), 128u);
  EXPECT_EQ(pixels.front(), std::make_pair(85, 214));
  EXPECT_EQ(pixels.back(), std::make_pair(212, 214));
  EXPECT_EQ(screen.point_x, 212);
  EXPECT_EQ(screen.point_y, 214);
}

TEST_F(Lines, BoxTwoPixelsWideIsASolidBar) {
  // Columns 547 and 548 are the two side edges, so no interior is left to stay black.
  draw_box(screen, 547, 79, 548, 154, 7);
  for (int y = 78; y <= 155; ++y) {
    for (int x = 546; x <= 549; ++x) {
      const bool in_bar = x >= 547 && x <= 548 && y >= 79 && y <= 154;
      ASSERT_EQ(pixel_at(screen, x, y), in_bar ? 7 : 0) << x << "," << y;
    }
  }
  // The loops look one pixel around the bar; the total of 2 columns by 76 rows rules out stray
  // pixels anywhere else.
  EXPECT_EQ(lit_pixels(screen).size(), 2u * 76u);
}

TEST_F(Lines, BoxIsTheOutlineWithCornersWhicheverCornersAreGiven) {
  for (const auto& [x1, y1, x2, y2] :
       {std::array{10, 20, 15, 23}, std::array{15, 23, 10, 20},
        std::array{10, 23, 15, 20}, std::array{15, 20, 10, 23}}) {
    open_screen(screen);
    draw_box(screen, x1, y1, x2, y2, 12);
    for (int y = 19; y <= 24; ++y) {
      for (int x = 9; x <= 16; ++x) {
        const bool inside = x >= 10 && x <= 15 && y >= 20 && y <= 23;
        const bool edge = inside && (x == 10 || x == 15 || y == 20 || y == 23);
        ASSERT_EQ(pixel_at(screen, x, y), edge ? 12 : 0) << x << "," << y;
      }
    }
    EXPECT_EQ(screen.point_x, x2);
    EXPECT_EQ(screen.point_y, y2);
  }
}

TEST_F(Lines, BoxAcrossTheEdgeKeepsItsOnScreenEdges) {
  draw_box(screen, -5, 470, 3, 490, 2);
  EXPECT_EQ(pixel_at(screen, 3, 470), 2);
  EXPECT_EQ(pixel_at(screen, 0, 470), 2);
  EXPECT_EQ(pixel_at(screen, 3, 479), 2);
  EXPECT_EQ(pixel_at(screen, 1, 475), 0);
  // Four pixels of the top edge, x 0 to 3, and nine of the right edge, y 471 to 479; the corner
  // (3,470) counts once. The left and bottom edges lie off the screen and are not pulled in to its
  // border.
  EXPECT_EQ(lit_pixels(screen).size(), 4u + 9u);
  EXPECT_EQ(screen.point_x, 3);
  EXPECT_EQ(screen.point_y, 490);
}

}  // namespace
}  // namespace pelomir
