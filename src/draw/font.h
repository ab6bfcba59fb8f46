// SPDX-License-Identifier: GPL-2.0-or-later
// The screen font: the VGA 8x16 glyphs in code page 437 order. Glyph n is
// drawn for byte n; bit 7 of a row byte is the leftmost pixel. The table is
// generated at build time from the system's console font.
#pragma once

#include <array>
#include <cstdint>

namespace pelomir {

using Glyph = std::array<std::uint8_t, 16>;
extern const std::array<Glyph, 256> font_8x16;

}  // namespace pelomir
