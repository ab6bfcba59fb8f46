// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen standard colours and the conversion of the indexed screen
// into the 32-bit pixels a window shows.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace pelomir {

// 0xRRGGBB for palette numbers 0 to 15: black, blue 0000AA, ... white.
extern const std::array<std::uint32_t, 16> palette_rgb;

// The sixteen colours as 32-bit pixels of one layout.
using PixelTable = std::array<std::uint32_t, 16>;
// 0xAARRGGBB with alpha FF: what the window's surface takes.
const PixelTable& argb_table();
// Red, green, blue and alpha FF as four bytes in memory order: what a
// canvas's ImageData takes.
const PixelTable& rgba_bytes_table();

// Writes the rectangle from (left, top) to (right, bottom), both ends
// included, through `table` into `out`, a 640x480 picture: pixel (x, y)
// goes to out[y * 640 + x] and the rest of `out` stays as it is. Every
// screen converts only what changed this way.
void indexed_to_pixels(const Pixels& pixels, int left, int top, int right,
                       int bottom, const PixelTable& table, std::uint32_t* out);
// The same as 0xAARRGGBB.
void indexed_to_argb(const Pixels& pixels, int left, int top, int right,
                     int bottom, std::uint32_t* out);
// The whole screen, row by row.
void indexed_to_argb(const Pixels& pixels, std::uint32_t* out);

}  // namespace pelomir
