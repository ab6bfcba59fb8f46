// The sixteen colours of the screen and the conversion of its palette
// numbers into the 32-bit pixels a window texture takes.
#include "draw/palette.h"

#include <cstddef>

namespace pelomir {

const std::array<std::uint32_t, 16> palette_rgb = {
    // black, blue, green, cyan
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
    // red, magenta, brown, light grey
    0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    // dark grey, light blue, light green, light cyan
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
    // light red, light magenta, yellow, white
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void indexed_to_argb(const Pixels& pixels, std::uint32_t* out) {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    argb[i] = 0xFF000000u | palette_rgb[i];
  }
  // The mask keeps a stray value from reading past the table.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    out[i] = argb[pixels[i] & 0x0F];
  }
}

}  // namespace pelomir
