// The part of the screen that differs between two pictures, so that a
// new picture only sends what changed on to the window (a blinking mark
// costs a few hundred pixels, not the whole screen), as one rectangle or
// split into a few.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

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

// The changed part split where whole columns between two changes stayed
// the same for at least `min_gap_columns`: a figure that hops while a
// highlight far to its left goes on and off sends two small areas, not
// the large rectangle round both. Each area is the smallest rectangle
// round its own changes; none when the pictures are the same.
inline std::vector<ScreenArea> changed_areas(const Pixels& before,
                                             const Pixels& after,
                                             int min_gap_columns) {
  const std::optional<ScreenArea> bounds = changed_area(before, after);
  if (!bounds) {
    return {};
  }
  const int left = bounds->left;
  const int width = bounds->right - left + 1;
  std::vector<std::uint8_t> column_changed(static_cast<std::size_t>(width), 0);
  for (int y = bounds->top; y <= bounds->bottom; ++y) {
    const std::uint8_t* old_row = before.data() + y * screen_width + left;
    const std::uint8_t* new_row = after.data() + y * screen_width + left;
    for (int i = 0; i < width; ++i) {
      column_changed[static_cast<std::size_t>(i)] |=
          static_cast<std::uint8_t>(old_row[i] != new_row[i]);
    }
  }
  std::vector<ScreenArea> areas;
  int i = 0;
  while (i < width) {
    // Bounds begin and end on a changed column, so every run does too.
    const int first = i;
    int last = i;
    int gap = 0;
    for (++i; i < width && gap < min_gap_columns; ++i) {
      if (column_changed[static_cast<std::size_t>(i)] != 0) {
        last = i;
        gap = 0;
      } else {
        ++gap;
      }
    }
    i = last + 1;
    while (i < width && column_changed[static_cast<std::size_t>(i)] == 0) {
      ++i;
    }
    ScreenArea area{left + first, bounds->bottom, left + last, bounds->top};
    for (int y = bounds->top; y <= bounds->bottom; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * screen_width + left + first;
      if (std::memcmp(before.data() + at, after.data() + at,
                      static_cast<std::size_t>(last - first + 1)) != 0) {
        area.top = std::min(area.top, y);
        area.bottom = std::max(area.bottom, y);
      }
    }
    areas.push_back(area);
  }
  return areas;
}

}  // namespace pelomir
