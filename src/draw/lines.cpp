// SPDX-License-Identifier: GPL-2.0-or-later
// Straight lines: the integer error-term walk from the end with the smaller
// x, both ends included. Only the steps that can land on the screen are
// walked, so a line with ends far off the screen costs no more than one
// that crosses it.
#include <algorithm>
#include <utility>

#include "draw/plot.h"
#include "draw/screen.h"

namespace pelomir {

namespace {

__extension__ typedef __int128 wide_int;

// The walk along the longer axis: step i of `length` moves the shorter
// coordinate forward k(i) = floor((2 * shorter * i + length) /
// (2 * length)) times, which is where the error term has sent it. Knowing
// k lets the walk start at the first step on the screen.
struct LineWalk {
  long long length = 0;   // longer extent
  long long shorter = 0;  // shorter extent
};

long long advances_before(const LineWalk& walk, long long step) {
  if (walk.length == 0) {
    return 0;
  }
  const wide_int numerator =
      static_cast<wide_int>(2) * walk.shorter * step + walk.length;
  return static_cast<long long>(numerator / (2 * walk.length));
}

long long error_term_at(const LineWalk& walk, long long step,
                        long long advances) {
  // 2s - l at the start, +2s per step, -2l per advance.
  const wide_int term = static_cast<wide_int>(2) * walk.shorter * (step + 1) -
                        walk.length -
                        static_cast<wide_int>(2) * walk.length * advances;
  return static_cast<long long>(term);
}

// Steps first..last (inclusive) of the walk that keep the longer coordinate,
// start + direction * step, within [0, limit).
std::pair<long long, long long> steps_on_screen(long long start, int direction,
                                                long long length, int limit) {
  long long first = 0;
  long long last = length;
  if (direction > 0) {
    first = std::max(first, -start);
    last = std::min(last, limit - 1 - start);
  } else {
    first = std::max(first, start - (limit - 1));
    last = std::min(last, start);
  }
  return {first, last};
}

}  // namespace

void draw_line(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
               int colour) {
  long long ax = x1;
  long long ay = y1;
  long long bx = x2;
  long long by = y2;
  if (bx < ax) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const long long dx = bx - ax;
  const int y_direction = by < ay ? -1 : 1;
  const long long dy = (by - ay) * y_direction;
  const std::uint8_t c = palette_number(colour);
  const bool x_major = dx >= dy;

  LineWalk walk;
  walk.length = x_major ? dx : dy;
  walk.shorter = x_major ? dy : dx;
  const auto [first, last] =
      x_major ? steps_on_screen(ax, 1, walk.length, screen_width)
              : steps_on_screen(ay, y_direction, walk.length, screen_height);

  long long advances = advances_before(walk, first);
  long long term = error_term_at(walk, first, advances);
  for (long long step = first; step <= last; ++step) {
    if (x_major) {
      plot(screen, ax + step, ay + y_direction * advances, c);
    } else {
      plot(screen, ax + advances, ay + y_direction * step, c);
    }
    if (term >= 0) {
      ++advances;
      term -= 2 * walk.length;
    }
    term += 2 * walk.shorter;
  }

  screen.point_x = x2;
  screen.point_y = y2;
  screen.changed = true;
}

void draw_line_to(GraphicsScreen& screen, int x2, int y2, int colour) {
  draw_line(screen, screen.point_x, screen.point_y, x2, y2, colour);
}

}  // namespace pelomir
