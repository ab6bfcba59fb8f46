// SPDX-License-Identifier: GPL-2.0-or-later
// The font as the tests read it back: one glyph pixel, and whether a text
// cell of the screen (or of a presented picture) shows a glyph.
#pragma once

#include <cstdint>

#include "draw/font.h"
#include "draw/screen.h"
#include "machine/machine.h"

namespace pelomir {

// Whether pixel x (0 at the left) of glyph line `line` is set.
inline bool glyph_bit(std::uint8_t byte, int line, int x) {
  return ((font_8x16[byte][static_cast<std::size_t>(line)] >> (7 - x)) & 1) !=
         0;
}

// Whether the cell at row, column (1-based) shows exactly glyph `byte` in
// `colour` on black, from glyph line `first_line` down.
inline bool cell_shows(const GraphicsScreen& screen, int row, int column,
                       std::uint8_t byte, int colour, int first_line = 0) {
  const int left = 8 * (column - 1);
  const int top = 16 * (row - 1);
  for (int y = first_line; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (pixel_at(screen, left + x, top + y) !=
          (glyph_bit(byte, y, x) ? colour : 0)) {
        return false;
      }
    }
  }
  return true;
}

inline std::uint8_t pixel_of(const Pixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * screen_width + x)];
}

// Whether the cell at row, column of a picture shows glyph `code`, lit
// pixels (any colour) against 0; lines `first` to `last` are compared.
inline bool cell_lit_as(const Pixels& pixels, int row, int column,
                        std::uint8_t code, int first, int last) {
  const int left = 8 * (column - 1);
  const int top = 16 * (row - 1);
  for (int line = first; line <= last; ++line) {
    for (int x = 0; x < 8; ++x) {
      if ((pixel_of(pixels, left + x, top + line) != 0) !=
          glyph_bit(code, line, x)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace pelomir
