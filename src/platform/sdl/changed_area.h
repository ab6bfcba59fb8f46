// The part of the screen that differs between two pictures, so that a
// new picture only sends what changed on to the window (a blinking mark
// costs a few hundred pixels, not the whole screen).
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/machine.h"

namespace pelomir {

// A rectangle of screen pixels; right and bottom are included.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int right = screen_width - 1;
  int bottom = screen_height - 1;
};

// The smallest rectangle holding every pixel that differs; none when the
// pictures are the same.
inline std::optional<ScreenArea> changed_area(const Pixels& before,
                                              const Pixels& after) {
  const auto row_differs = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * screen_width;
    return std::memcmp(before.data() + at, after.data() + at, screen_width) !=
           0;
  };
  int top = 0;
  while (top < screen_height && !row_differs(top)) {
    ++top;
  }
  if (top == screen_height) {
    return std::nullopt;
  }
  int bottom = screen_height - 1;
  while (!row_differs(bottom)) {
    --bottom;
  }
  ScreenArea area{screen_width - 1, top, 0, bottom};
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* old_row = before.data() + y * screen_width;
    const std::uint8_t* new_row = after.data() + y * screen_width;
    int left = 0;
    while (left < area.left && old_row[left] == new_row[left]) {
      ++left;
    }
    area.left = std::min(area.left, left);
    int right = screen_width - 1;
    while (right > area.right && old_row[right] == new_row[right]) {
      --right;
    }
    area.right = std::max(area.right, right);
  }
  return area;
}

}  // namespace pelomir
