// The sixteen standard colours and the conversion of the indexed screen
// into the 32-bit pixels a window shows.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace pelomir {

// 0xRRGGBB for palette numbers 0 to 15: black, blue 0000AA, ... white.
extern const std::array<std::uint32_t, 16> palette_rgb;

// Writes 640x480 pixels as 0xAARRGGBB (alpha FF), row by row.
void indexed_to_argb(const Pixels& pixels, std::uint32_t* out);

}  // namespace pelomir
