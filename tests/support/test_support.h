// SPDX-License-Identifier: GPL-2.0-or-later
// Small helpers the unit tests share: the error number a call ends the
// program with, and the lit pixels of a screen.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "draw/screen.h"
#include "services/program_end.h"

namespace pelomir {

// The error number `action` ends the program with; 0 when it returns.
inline int error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnded& end) {
    return end.error_number;
  }
  return 0;
}

using Points = std::vector<std::pair<int, int>>;

// Every pixel that is not 0, sorted as (x, y) pairs.
inline Points lit_pixels(const GraphicsScreen& screen) {
  Points points;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if (pixel_at(screen, x, y) != 0) {
        points.emplace_back(x, y);
      }
    }
  }
  std::sort(points.begin(), points.end());
  return points;
}

}  // namespace pelomir
