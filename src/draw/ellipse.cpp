// SPDX-License-Identifier: GPL-2.0-or-later
// Ellipses and their arcs: the midpoint outline, and for an arc the part
// of that outline between the points of the two angles, anticlockwise as
// the screen shows it. Angles below zero also draw a radius to their point.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "draw/plot.h"
#include "draw/screen.h"

namespace pelomir {

namespace {

// Keeps the outline arithmetic inside 64 bits; no ellipse that large could
// show more than a few straight-looking lines on the screen anyway.
constexpr long long largest_radius = 16383;
constexpr double two_pi = 2.0 * std::numbers::pi;

struct Radii {
  long long rx = 1;
  long long ry = 1;
};

// Nearest whole number, halves to even; 0 (and anything unusable) is 1.
long long whole_radius(double value) {
  if (!std::isfinite(value)) {
    return value > 0 ? largest_radius : 1;
  }
  const double rounded = std::nearbyint(value);
  if (rounded < 1.0) {
    return 1;
  }
  return std::min(static_cast<long long>(std::min(rounded, 1e9)),
                  largest_radius);
}

Radii radii_for(double radius, double aspect) {
  if (aspect < 1.0) {
    return {whole_radius(radius), whole_radius(radius * aspect)};
  }
  return {whole_radius(radius / aspect), whole_radius(radius)};
}

struct Offset {
  long long dx = 0;
  long long dy = 0;  // screen direction: positive is down
};

// Where the walk turns through a right angle (a step across, then one
// down) the pixel in the elbow doubles the line; without it the two
// neighbours still touch corner to corner and the outline stays one pixel
// wide.
std::vector<Offset> without_elbows(const std::vector<Offset>& walk) {
  std::vector<Offset> kept;
  kept.reserve(walk.size());
  for (std::size_t i = 0; i < walk.size(); ++i) {
    if (!kept.empty() && i + 1 < walk.size()) {
      const Offset& before = kept.back();
      const Offset& after = walk[i + 1];
      if (std::llabs(before.dx - after.dx) == 1 &&
          std::llabs(before.dy - after.dy) == 1) {
        continue;
      }
    }
    kept.push_back(walk[i]);
  }
  return kept;
}

// One quadrant of the midpoint ellipse from (0, ry) to (rx, 0), as offsets
// with dx, dy >= 0; the other three are its mirror images.
std::vector<Offset> quadrant_outline(const Radii& r) {
  const long long a2 = r.rx * r.rx;
  const long long b2 = r.ry * r.ry;
  std::vector<Offset> points;
  long long x = 0;
  long long y = r.ry;
  // Decision values are kept four times over to stay whole.
  long long d = 4 * b2 - 4 * a2 * r.ry + a2;
  while (b2 * x < a2 * y) {
    points.push_back({x, y});
    if (d >= 0) {
      --y;
      d -= 8 * a2 * y;
    }
    ++x;
    d += 4 * b2 * (2 * x + 1);
  }
  // (x + 1/2, y - 1) on the second stretch, four times over.
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    points.push_back({x, y});
    if (d <= 0) {
      ++x;
      d += 8 * b2 * x;
    }
    --y;
    d += 4 * a2 * (1 - 2 * y);
  }
  // A very flat ellipse can leave the second stretch short of its end.
  for (long long end_x = points.back().dx + 1; end_x <= r.rx; ++end_x) {
    points.push_back({end_x, 0});
  }
  return without_elbows(points);
}

// The place of an offset around the ellipse, 0 to 2 pi, anticlockwise on
// the screen from the right.
double place_on_ellipse(const Offset& p, const Radii& r) {
  const double angle =
      std::atan2(static_cast<double>(-p.dy) / static_cast<double>(r.ry),
                 static_cast<double>(p.dx) / static_cast<double>(r.rx));
  return angle < 0 ? angle + two_pi : angle;
}

double wrap(double angle) {
  const double w = std::fmod(angle, two_pi);
  return w < 0 ? w + two_pi : w;
}

// The point of angle t: (rx cos|t|, -ry sin|t|) rounded.
Offset point_of_angle(double t, const Radii& r) {
  const double a = std::isfinite(t) ? std::fabs(t) : 0.0;
  const auto rx = static_cast<double>(r.rx);
  const auto ry = static_cast<double>(r.ry);
  return {static_cast<long long>(std::nearbyint(rx * std::cos(a))),
          -static_cast<long long>(std::nearbyint(ry * std::sin(a)))};
}

// Whether an arc from s to e whose ends fall on one pixel goes (nearly)
// all the way round rather than nowhere.
bool same_pixel_arc_goes_round(double s, double e) {
  if (s < e) {
    return e - s > std::numbers::pi;
  }
  if (s > e) {
    return s - e <= std::numbers::pi;
  }
  return false;
}

template <typename Keep>
void draw_outline(GraphicsScreen& screen, int cx, int cy, const Radii& r,
                  std::uint8_t c, Keep keep) {
  const int mirror[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const Offset& q : quadrant_outline(r)) {
    for (const auto& m : mirror) {
      const Offset p{q.dx * m[0], q.dy * m[1]};
      const long long x = cx + p.dx;
      const long long y = cy + p.dy;
      if (on_screen(x, y) && keep(p)) {
        screen.pixels[pixel_index(x, y)] = c;
      }
    }
  }
}

void draw_arc(GraphicsScreen& screen, int cx, int cy, const Radii& r,
              std::uint8_t c, const Arc& arc) {
  const Offset from = point_of_angle(arc.start, r);
  const Offset to = point_of_angle(arc.end, r);
  if (from.dx == to.dx && from.dy == to.dy) {
    if (same_pixel_arc_goes_round(arc.start, arc.end)) {
      draw_outline(screen, cx, cy, r, c, [](const Offset&) { return true; });
    } else {
      plot(screen, cx + from.dx, cy + from.dy, c);
    }
    return;
  }
  const double start = place_on_ellipse(from, r);
  const double span = wrap(place_on_ellipse(to, r) - start);
  draw_outline(screen, cx, cy, r, c, [&](const Offset& p) {
    return wrap(place_on_ellipse(p, r) - start) <= span;
  });
}

}  // namespace

void draw_ellipse(GraphicsScreen& screen, int cx, int cy, double radius,
                  int colour, std::optional<Arc> arc, double aspect) {
  const Radii r = radii_for(radius, aspect);
  const std::uint8_t c = palette_number(colour);
  if (!arc) {
    draw_outline(screen, cx, cy, r, c, [](const Offset&) { return true; });
  } else {
    draw_arc(screen, cx, cy, r, c, *arc);
    for (const double t : {arc->start, arc->end}) {
      if (t < 0) {
        const Offset p = point_of_angle(t, r);
        draw_line(screen, cx, cy, clamp_coordinate(cx + p.dx),
                  clamp_coordinate(cy + p.dy), c);
      }
    }
  }
  screen.point_x = cx;
  screen.point_y = cy;
  screen.changed = true;
}

}  // namespace pelomir
