// SPDX-License-Identifier: GPL-2.0-or-later
// Ellipses and arcs: the rounding of the radii, the shape of the outline,
// which part of it an arc keeps, the radius lines of negative angles and
// the rule for an arc whose ends fall on one pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "draw/screen.h"

namespace pelomir {
namespace {

// Draws ellipses and arcs on new screens and checks which pixels they light. Most tests turn the
// lit pixels into a set of offsets from the centre, so that two shapes can be compared whole,
// whatever order they were drawn in, and single pixels looked up by their distance from the
// middle. Offsets have y growing downwards while the angles run anticlockwise as seen on the
// screen, so the top of a circle of radius 10 is (0, -10) and lies at pi / 2. Tests about clipping
// or many sizes read the screen directly.
constexpr double pi = std::numbers::pi;
constexpr int cx = 320;
constexpr int cy = 240;

// Lit pixels as offsets from the centre, screen direction (y down).
using Offsets = std::set<std::pair<int, int>>;

// Relies on the screen having been black before the drawing. The colour is dropped: an offset
// tells only that its pixel is not 0.
Offsets lit_offsets(const GraphicsScreen& screen) {
  Offsets offsets;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if (pixel_at(screen, x, y) != 0) {
        offsets.emplace(x - cx, y - cy);
      }
    }
  }
  return offsets;
}

// Passing std::nullopt instead of an Arc asks for the closed outline. Each call opens its own
// screen, so shapes drawn earlier never mix into the result.
Offsets ellipse(double radius, double aspect = 1.0) {
  GraphicsScreen screen;
  open_screen(screen);
  draw_ellipse(screen, cx, cy, radius, 13, std::nullopt, aspect);
  return lit_offsets(screen);
}

// The aspect is left to the default of draw_ellipse. The comparisons with ellipse(15) and
// ellipse(10), which pass 1.0, need that default to give a circle.
Offsets arc(double radius, double start, double end) {
  GraphicsScreen screen;
  open_screen(screen);
  draw_ellipse(screen, cx, cy, radius, 13, Arc{start, end});
  return lit_offsets(screen);
}

struct Extent {
  int rx = 0;
  int ry = 0;
};

// The greatest distance from the centre in each direction, on either side. For a full outline
// these are the radii actually drawn; an empty set gives 0 and 0.
Extent extent(const Offsets& offsets) {
  Extent e;
  for (const auto& [x, y] : offsets) {
    e.rx = std::max(e.rx, std::abs(x));
    e.ry = std::max(e.ry, std::abs(y));
  }
  return e;
}

TEST(EllipseRadii, AspectAndHalfToEvenRounding) {
  struct Case {
    double radius;
    double aspect;
    int rx;
    int ry;
  };
  const Case cases[] = {
      {15, 0.75, 15, 11}, {50, 2, 25, 50}, {15, 0.7, 15, 10}, {5, 0.5, 5, 2},
      {7, 0.5, 7, 4},     {2.5, 1, 2, 2},  {3.5, 1, 4, 4},    {20, 1, 20, 20},
      {3, 0.7, 3, 2},     {0.5, 1, 1, 1},  {10, 0.01, 10, 1}, {10, 100, 1, 10},
  };
  for (const Case& c : cases) {
    const Extent e = extent(ellipse(c.radius, c.aspect));
    EXPECT_EQ(e.rx, c.rx) << c.radius << " aspect " << c.aspect;
    EXPECT_EQ(e.ry, c.ry) << c.radius << " aspect " << c.aspect;
  }
}

TEST(EllipseRadii, RadiusThatRoundsToNothingIsOne) {
  const Offsets one = ellipse(1);
  EXPECT_EQ(one, (Offsets{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}));
  // 0.5 rounds to the even 0 and is then raised to 1. Zero, negative and not-a-number radii end at
  // the same four pixels rather than at an empty or endless drawing.
  for (const double radius : {0.5, 0.0, 0.2, -3.0, std::nan("")}) {
    EXPECT_EQ(ellipse(radius), one) << radius;
  }
}

TEST(EllipseOutline, SmallShapesPixelByPixel) {
  EXPECT_EQ(ellipse(3), (Offsets{{0, -3},
                                 {1, -3},
                                 {2, -2},
                                 {3, -1},
                                 {3, 0},
                                 {3, 1},
                                 {2, 2},
                                 {1, 3},
                                 {0, 3},
                                 {-1, 3},
                                 {-2, 2},
                                 {-3, 1},
                                 {-3, 0},
                                 {-3, -1},
                                 {-2, -2},
                                 {-1, -3}}));
  // The height radius is 3 * 0.75 = 2.25, rounded to 2, so this shape spans rows -2 to 2.
  EXPECT_EQ(ellipse(3, 0.75), (Offsets{{-1, -2},
                                       {0, -2},
                                       {1, -2},
                                       {-2, -1},
                                       {2, -1},
                                       {-3, 0},
                                       {3, 0},
                                       {-2, 1},
                                       {2, 1},
                                       {-1, 2},
                                       {0, 2},
                                       {1, 2}}));
}

// A closed curve one pixel wide through all four quadrants: every pixel
// touches exactly two others, no 2x2 square holds three of them, the four
// ends of the axes are on it and the shape is mirrored both ways.
TEST(EllipseOutline, IsAClosedCurveOnePixelWide) {
  // Two pixels more than the largest radius of 40, so an outline drawn too large is still seen.
  // Reading 85 x 85 pixels instead of the whole screen keeps the 38 * 38 shapes quick to check.
  constexpr int window = 42;
  for (int rx = 3; rx <= 40; ++rx) {
    for (int ry = 3; ry <= 40; ++ry) {
      GraphicsScreen screen;
      open_screen(screen);
      // Turns a wanted pair of radii into radius and aspect. For 40 by 10 that is radius 40 and
      // aspect 0.25, which shrinks the height; for 10 by 40 it is radius 40 and aspect 4, which
      // shrinks the width.
      draw_ellipse(screen, cx, cy, std::max(rx, ry), 13, std::nullopt,
                   static_cast<double>(ry) / rx);
      Offsets outline;
      for (int y = -window; y <= window; ++y) {
        for (int x = -window; x <= window; ++x) {
          if (pixel_at(screen, cx + x, cy + y) != 0) {
            outline.emplace(x, y);
          }
        }
      }
      const Extent e = extent(outline);
      ASSERT_EQ(e.rx, rx) << rx << "x" << ry;
      ASSERT_EQ(e.ry, ry) << rx << "x" << ry;
      ASSERT_TRUE(outline.count({rx, 0}) && outline.count({-rx, 0}) &&
                  outline.count({0, ry}) && outline.count({0, -ry}))
          << rx << "x" << ry;
      for (const auto& [x, y] : outline) {
        ASSERT_TRUE(outline.count({-x, y}) && outline.count({x, -y}))
            << rx << "x" << ry << " at " << x << "," << y;
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            // Adds 1 for each lit pixel among the eight around this one; the pixel itself, at dx 0
            // and dy 0, is left out.
            neighbours +=
                (dx != 0 || dy != 0) && outline.count({x + dx, y + dy});
          }
        }
        // Diagonal contact counts. One neighbour would mean a gap in the curve, three or more a
        // thick spot or a branch.
        ASSERT_EQ(neighbours, 2) << rx << "x" << ry << " at " << x << "," << y;
        // The pixel is taken as the upper left of the square. A corner of three pixels that lacks
        // its upper left one is found as well, through its mirror image, which the check above
        // requires to be lit.
        const auto square = outline.count({x, y}) + outline.count({x + 1, y}) +
                            outline.count({x, y + 1}) +
                            outline.count({x + 1, y + 1});
        ASSERT_LE(square, 2u) << rx << "x" << ry << " at " << x << "," << y;
      }
    }
  }
}

// The outline of a flat ellipse still reaches the ends of its long axis.
TEST(EllipseOutline, FlatEllipseKeepsItsEnds) {
  // At 0.01 the height radius is 30 * 0.01 = 0.3, raised to 1, so the curve has to run almost
  // level out to x 30 and must not stop short of it.
  for (const double aspect : {0.01, 0.05, 0.1}) {
    const Offsets flat = ellipse(30, aspect);
    EXPECT_TRUE(flat.count({30, 0}) && flat.count({-30, 0})) << aspect;
  }
}

TEST(EllipseOutline, ClippedAtTheEdgeAndLeavesThePointAtTheCentre) {
  GraphicsScreen screen;
  open_screen(screen);
  draw_ellipse(screen, 2, 477, 10, 4);
  // The right end is at 2 + 10 = 12 and the top at 477 - 10 = 467. The left end at -8 and the
  // bottom at 487 fall off the screen.
  EXPECT_EQ(pixel_at(screen, 12, 477), 4);
  EXPECT_EQ(pixel_at(screen, 2, 467), 4);
  EXPECT_EQ(screen.point_x, 2);
  EXPECT_EQ(screen.point_y, 477);

  // Nothing of this arc is on the screen, and its negative start asks for a radius line too; the
  // point must still finish at the centre.
  draw_ellipse(screen, -500, -500, 20, 4, Arc{-1, 2});
  EXPECT_EQ(screen.point_x, -500);
  EXPECT_EQ(screen.point_y, -500);
}

// The place of an offset around the ellipse in degrees, anticlockwise on
// the screen from the right.
double degrees(const std::pair<int, int>& offset, double rx, double ry) {
  // Negating y turns the downward screen axis up. Dividing by the radii undoes the flattening, so
  // the result is the angle on the matching circle: (0, -10) at radius 10 gives 90 degrees.
  const double a = std::atan2(-offset.second / ry, offset.first / rx);
  // atan2 answers from -pi to pi; a full turn is added to negative angles, so the bottom comes out
  // as 270 rather than -90.
  return (a < 0 ? a + 2 * pi : a) * 180 / pi;
}

TEST(EllipseArc, TwelveToTenIsTheTopAndSidesOpenAtTheBottom) {
  // Angles beyond a full turn wrap round: 12 - 2 * pi is about 327.5 degrees and 10 - 2 * pi about
  // 213. The arc runs from the lower right over the top to the lower left.
  const Offsets head = arc(15, 12, 10);
  EXPECT_EQ(head, arc(15, 12 - 2 * pi, 10 - 2 * pi));
  const Offsets outline = ellipse(15);
  for (const auto& p : outline) {
    const double at = degrees(p, 15, 15);
    // The few degrees around each end, 211 to 215 and 326 to 330, are left unchecked, because
    // rounding to pixels decides there which side a pixel falls on.
    if (at > 215 && at < 326) {
      EXPECT_FALSE(head.count(p)) << at;
    } else if (at < 211 || at > 330) {
      EXPECT_TRUE(head.count(p)) << at;
    }
  }
  for (const auto& p : head) {
    EXPECT_TRUE(outline.count(p)) << p.first << "," << p.second;
  }
  // Its ends: the points of the two angles.
  EXPECT_TRUE(head.count({13, 8}));
  EXPECT_TRUE(head.count({-13, 8}));
  EXPECT_FALSE(head.count({0, 15}));
}

TEST(EllipseArc, RunsAnticlockwiseFromStartToEnd) {
  // A quarter from the top to the left end, then the other three quarters from the left end
  // through the bottom and right back to the top. Swapping the two angles thus gives the
  // complement, not the same arc. The diagonal pixels at 7, from 10 * cos(45 degrees) = 7.07, each
  // stand for one quarter.
  const Offsets upper_left = arc(10, pi / 2, pi);
  const Offsets the_rest = arc(10, pi, pi / 2);
  EXPECT_TRUE(upper_left.count({-7, -7}));
  EXPECT_FALSE(upper_left.count({7, -7}));
  EXPECT_FALSE(upper_left.count({-7, 7}));
  EXPECT_TRUE(the_rest.count({7, -7}));
  EXPECT_TRUE(the_rest.count({7, 7}));
  EXPECT_TRUE(the_rest.count({-7, 7}));
  EXPECT_FALSE(the_rest.count({-7, -7}));
  // Both keep their ends.
  for (const auto& end : {std::pair{0, -10}, std::pair{-10, 0}}) {
    EXPECT_TRUE(upper_left.count(end));
    EXPECT_TRUE(the_rest.count(end));
  }
}

TEST(EllipseArc, NegativeAnglesAddARadiusLine) {
  // The sign only asks for the line; the angle used is pi / 2. The line therefore goes from the
  // centre straight up to (0, -10), while the positive end gets none, as the unlit (-5, 0) shows.
  const Offsets with_start_line = arc(10, -pi / 2, pi);
  for (int y = -10; y <= 0; ++y) {
    EXPECT_TRUE(with_start_line.count({0, y})) << y;
  }
  EXPECT_FALSE(with_start_line.count({-5, 0}));
  EXPECT_TRUE(with_start_line.count({-7, -7}));
  EXPECT_FALSE(with_start_line.count({7, 7}));

  const Offsets with_both = arc(10, -pi / 2, -pi);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_TRUE(with_both.count({0, -i}) && with_both.count({-i, 0})) << i;
  }
  // The arc itself is the one of the unsigned angles.
  Offsets without_lines = with_both;
  // Stops at 9 on purpose: the pixels at distance 10 are the ends of the arc itself and must stay
  // for the comparison. The centre goes with i = 0.
  for (int i = 0; i < 10; ++i) {
    without_lines.erase({0, -i});
    without_lines.erase({-i, 0});
  }
  Offsets plain = arc(10, pi / 2, pi);
  EXPECT_EQ(without_lines, plain);
}

TEST(EllipseArc, EndsOnOnePixelDrawTheWholeOutlineOrJustThatPixel) {
  struct Case {
    double start;
    double end;
    bool whole;
  };
  // At radius 10 the angles 0.01 and 0.02 both come out at (10, 0).
  const Case cases[] = {
      {0.01, 0.02, false},
      {0.02, 0.01, true},
      {1, 1, false},
      {1, 1 + 2 * pi, true},
      {1 + 2 * pi, 1, false},
      {0.01 + 2 * pi, 0.02, false},
      {0.02, 0.01 + 2 * pi, true},
  };
  const Offsets outline = ellipse(10);
  for (const Case& c : cases) {
    const Offsets drawn = arc(10, c.start, c.end);
    if (c.whole) {
      EXPECT_EQ(drawn, outline) << c.start << " to " << c.end;
    } else {
      EXPECT_EQ(drawn.size(), 1u) << c.start << " to " << c.end;
    }
  }
  // A single point with its radius line, as for a stroke of hair.
  const Offsets stroke = arc(20, -pi / 2, -pi / 2);
  Offsets line;
  for (int y = -20; y <= 0; ++y) {
    line.emplace(0, y);
  }
  EXPECT_EQ(stroke, line);
}

}  // namespace
}  // namespace pelomir
