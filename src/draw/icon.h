// SPDX-License-Identifier: GPL-2.0-or-later
// The game's icon: the little man's head, drawn with the game's own image
// set-up and scaled onto an opaque tile. The build writes it as the
// desktop icons; the window gets the same pixels at start.
#pragma once

#include <cstdint>
#include <vector>

namespace pelomir {

constexpr int smallest_icon_size = 8;
constexpr int largest_icon_size = 1024;

// A size x size square, row by row, four bytes a pixel (R, G, B, A;
// every pixel opaque). An empty result for a size outside
// smallest_icon_size..largest_icon_size.
std::vector<std::uint8_t> draw_icon_rgba(int size);

// The icon for a home screen that cuts its own shape (a circle, a rounded
// square): the same icon smaller, in the middle of a tile of its black,
// wholly inside the central circle of 80 % of the side that every such
// mask keeps. Empty for a size outside smallest_icon_size..
// largest_icon_size.
std::vector<std::uint8_t> draw_maskable_icon_rgba(int size);

// The side of the icon inside a maskable one of `size`: its corners lie
// on or inside that circle.
constexpr int maskable_icon_inner_size(int size) {
  return size * 56 / 100;
}

}  // namespace pelomir
