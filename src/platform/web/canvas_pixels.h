// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas's picture: the screen's palette numbers turned into the RGBA
// bytes of an ImageData, one changed area at a time, through the screen's
// one palette (machine/palette.h).
#pragma once

#include <cstdint>

#include "machine/changed_area.h"
#include "machine/machine.h"

namespace pelomir {

// Writes the area of `pixels` into `rgba` (640x480 pixels, each the four
// bytes red, green, blue, alpha 255 in memory order, row by row); the rest
// of `rgba` stays.
void rgba_of_area(const Pixels& pixels, const ScreenArea& area,
                  std::uint32_t* rgba);

}  // namespace pelomir
