// SPDX-License-Identifier: GPL-2.0-or-later
// The part of the screen that differs between two pictures, so that a
// new picture only sends what changed on to the window (a blinking mark
// costs a few hundred pixels, not the whole screen), as one rectangle or
// split into a few.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "machine/machine.h"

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
  const auto row_at = [](int y) {
    return static_cast<std::size_t>(y) * screen_width;
  };
  int top = 0;
  while (top < screen_height &&
         std::memcmp(before.data() + row_at(top), after.data() + row_at(top),
                     screen_width) == 0) {
    ++top;
  }
  if (top == screen_height) {
    return {};
  }
  int bottom = screen_height - 1;
  while (std::memcmp(before.data() + row_at(bottom),
                     after.data() + row_at(bottom), screen_width) == 0) {
    --bottom;
  }
  // Which columns changed anywhere, eight at a time: the exclusive or of
  // the two pictures, gathered over the rows. Each byte of the gathered
  // words stands for its own column, whatever the byte order.
  constexpr int words = screen_width / 8;
  std::array<std::uint64_t, words> gathered{};
  for (int y = top; y <= bottom; ++y) {
    for (int w = 0; w < words; ++w) {
      std::uint64_t old_word = 0;
      std::uint64_t new_word = 0;
      std::memcpy(&old_word, before.data() + row_at(y) + 8 * w, 8);
      std::memcpy(&new_word, after.data() + row_at(y) + 8 * w, 8);
      gathered[static_cast<std::size_t>(w)] |= old_word ^ new_word;
    }
  }
  std::array<std::uint8_t, screen_width> column_changed{};
  std::memcpy(column_changed.data(), gathered.data(), screen_width);

  std::vector<ScreenArea> areas;
  int x = 0;
  for (;;) {
    while (x < screen_width &&
           column_changed[static_cast<std::size_t>(x)] == 0) {
      ++x;
    }
    if (x == screen_width) {
      break;
    }
    const int first = x;
    int last = x;
    for (++x; x < screen_width && x - last <= min_gap_columns; ++x) {
      if (column_changed[static_cast<std::size_t>(x)] != 0) {
        last = x;
      }
    }
    x = last + 1;
    ScreenArea area{first, bottom, last, top};
    for (int y = top; y <= bottom; ++y) {
      const std::size_t at = row_at(y) + static_cast<std::size_t>(first);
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
