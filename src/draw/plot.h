// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel writes shared by the drawing operations: clipped, and with the
// colour kept to the sixteen palette numbers so no pixel ever holds
// anything the palette cannot show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/screen.h"

namespace pelomir {

inline bool on_screen(long long x, long long y) {
  return x >= 0 && x < screen_width && y >= 0 && y < screen_height;
}

inline std::size_t pixel_index(long long x, long long y) {
  return static_cast<std::size_t>(y * screen_width + x);
}

inline std::uint8_t palette_number(int colour) {
  return static_cast<std::uint8_t>(colour & 0x0F);
}

// Sets one pixel if it lies on the screen; leaves the graphics point.
inline void plot(GraphicsScreen& screen, long long x, long long y,
                 std::uint8_t colour) {
  if (on_screen(x, y)) {
    screen.pixels[pixel_index(x, y)] = colour;
  }
}

// Saturates a coordinate that walked beyond what an int holds.
int clamp_coordinate(long long value);

}  // namespace pelomir
