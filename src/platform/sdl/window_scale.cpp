// SPDX-License-Identifier: GPL-2.0-or-later
// The choice of the first window's size (see window_scale.h).
#include "platform/sdl/window_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "machine/machine.h"

namespace pelomir {
namespace {

// The desktop units that hold `pixels` window pixels, never fewer than
// `least`: rounded up, so that the window's pixels (its units times the
// scale, rounded) hold them all.
int units_holding(int pixels, double pixels_per_unit, int least) {
  // A hair below, so that 1280 / 2.0 or 960 / 1.5 is not taken up by a
  // rounding error.
  const double units = std::ceil(pixels / pixels_per_unit - 1e-6);
  return std::max(least, static_cast<int>(units));
}

}  // namespace

FirstWindow first_window(int usable_width, int usable_height,
                         const WindowFrame& frame, double pixels_per_unit) {
  if (!(pixels_per_unit > 0.0)) {
    pixels_per_unit = 1.0;
  }
  const std::int64_t usable_area =
      std::int64_t{usable_width} * std::int64_t{usable_height};
  FirstWindow best{screen_width, screen_height, 1};
  for (int scale = 1;; ++scale) {
    const FirstWindow window{
        units_holding(screen_width * scale, pixels_per_unit, screen_width),
        units_holding(screen_height * scale, pixels_per_unit, screen_height),
        scale};
    const std::int64_t width =
        std::int64_t{window.width} + frame.left + frame.right;
    const std::int64_t height =
        std::int64_t{window.height} + frame.top + frame.bottom;
    if (width > usable_width || height > usable_height) {
      return best;
    }
    // GNOME maximizes a new window larger than four fifths of the usable
    // area, and the picture then drops to a smaller scale inside black.
    if (scale > 1 && width * height * 5 > usable_area * 4) {
      return best;
    }
    best = window;
  }
}

}  // namespace pelomir
