// SPDX-License-Identifier: GPL-2.0-or-later
// The choice of the first window's scale (see window_scale.h).
#include "platform/sdl/window_scale.h"

#include <cstdint>

#include "machine/machine.h"

namespace pelomir {

int first_window_scale(int usable_width, int usable_height,
                       const WindowFrame& frame) {
  const std::int64_t usable_area =
      std::int64_t{usable_width} * std::int64_t{usable_height};
  int best = 1;
  for (int scale = 2;; ++scale) {
    const std::int64_t width =
        std::int64_t{screen_width} * scale + frame.left + frame.right;
    const std::int64_t height =
        std::int64_t{screen_height} * scale + frame.top + frame.bottom;
    if (width > usable_width || height > usable_height) {
      return best;
    }
    // GNOME maximizes a new window larger than four fifths of the usable
    // area, and the picture then drops to a smaller scale inside black.
    if (width * height * 5 > usable_area * 4) {
      return best;
    }
    best = scale;
  }
}

}  // namespace pelomir
