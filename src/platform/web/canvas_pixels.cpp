// The palette conversion of one area for the canvas.
#include "platform/web/canvas_pixels.h"

#include <array>
#include <cstddef>

#include "machine/palette.h"

namespace pelomir {

void rgba_of_area(const Pixels& pixels, const ScreenArea& area,
                  std::uint8_t* rgba) {
  for (int y = area.top; y <= area.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screen_width;
    for (int x = area.left; x <= area.right; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      // The mask keeps a stray value from reading past the table.
      const std::uint32_t rgb = palette_rgb[pixels[at] & 0x0F];
      std::uint8_t* out = rgba + 4 * at;
      out[0] = static_cast<std::uint8_t>(rgb >> 16);
      out[1] = static_cast<std::uint8_t>(rgb >> 8);
      out[2] = static_cast<std::uint8_t>(rgb);
      out[3] = 0xFF;
    }
  }
}

}  // namespace pelomir
