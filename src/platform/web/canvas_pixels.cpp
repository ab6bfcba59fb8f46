// SPDX-License-Identifier: GPL-2.0-or-later
// The palette conversion of one area for the canvas.
#include "platform/web/canvas_pixels.h"

#include "machine/palette.h"

namespace pelomir {

void rgba_of_area(const Pixels& pixels, const ScreenArea& area,
                  std::uint32_t* rgba) {
  indexed_to_pixels(pixels, area.left, area.top, area.right, area.bottom,
                    rgba_bytes_table(), rgba);
}

}  // namespace pelomir
