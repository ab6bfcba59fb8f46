// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen colours of the screen and the conversion of its palette
// numbers into the 32-bit pixels a window or a canvas takes.
#include "machine/palette.h"

#include <cstddef>
#include <cstring>

namespace pelomir {

const std::array<std::uint32_t, 16> palette_rgb = {
    0x000000,  // 0 black
    0x0000AA,  // 1 blue
    0x00AA00,  // 2 green
    0x00AAAA,  // 3 cyan
    0xAA0000,  // 4 red
    0xAA00AA,  // 5 magenta
    0xAA5500,  // 6 brown
    0xAAAAAA,  // 7 light grey
    0x555555,  // 8 dark grey
    0x5555FF,  // 9 light blue
    0x55FF55,  // 10 light green
    0x55FFFF,  // 11 light cyan
    0xFF5555,  // 12 light red
    0xFF55FF,  // 13 light magenta
    0xFFFF55,  // 14 yellow
    0xFFFFFF,  // 15 white
};

namespace {

PixelTable make_table(bool rgba_bytes) {
  PixelTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint32_t rgb = palette_rgb[i];
    if (!rgba_bytes) {
      table[i] = 0xFF000000u | rgb;
      continue;
    }
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(rgb >> 16),
        static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
        0xFF};
    std::memcpy(&table[i], bytes.data(), bytes.size());
  }
  return table;
}

}  // namespace

const PixelTable& argb_table() {
  static const PixelTable table = make_table(false);
  return table;
}

const PixelTable& rgba_bytes_table() {
  static const PixelTable table = make_table(true);
  return table;
}

void indexed_to_pixels(const Pixels& pixels, int left, int top, int right,
                       int bottom, const PixelTable& table,
                       std::uint32_t* out) {
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screen_width;
    for (int x = left; x <= right; ++x) {
      // The mask keeps a stray value from reading past the table.
      out[row + x] = table[pixels[row + x] & 0x0F];
    }
  }
}

void indexed_to_argb(const Pixels& pixels, int left, int top, int right,
                     int bottom, std::uint32_t* out) {
  indexed_to_pixels(pixels, left, top, right, bottom, argb_table(), out);
}

void indexed_to_argb(const Pixels& pixels, std::uint32_t* out) {
  indexed_to_argb(pixels, 0, 0, screen_width - 1, screen_height - 1, out);
}

}  // namespace pelomir
