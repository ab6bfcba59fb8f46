// SPDX-License-Identifier: GPL-2.0-or-later
// What the bytes 0x80 to 0xFF are in Unicode in ISO-8859-2 and in
// Windows-1250 (0 for a byte that is no character), made at build time
// from the C library's converter (tools/embed_charsets.cpp).
#pragma once

#include <array>

namespace pelomir {

extern const std::array<char32_t, 128> latin2_upper_half;
extern const std::array<char32_t, 128> windows1250_upper_half;

}  // namespace pelomir
