// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen colours and the conversion of the indexed screen into the
// window's 32-bit pixels.
#include "machine/palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace pelomir {
namespace {

TEST(Palette, TheSixteenStandardColours) {
  const std::uint32_t expected[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(palette_rgb[static_cast<std::size_t>(i)], expected[i]) << i;
  }
}

TEST(Palette, IndexedToArgbIsOpaqueAndInScreenOrder) {
  auto pixels = std::make_unique<Pixels>();
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    (*pixels)[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  }
  (*pixels)[5] = 0x1E;  // a stray high bit must not read past the table
  std::vector<std::uint32_t> out(pixels->size(), 0);
  indexed_to_argb(*pixels, out.data());
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    ASSERT_EQ(out[i], 0xFF000000u | palette_rgb[(*pixels)[i] & 0x0F]) << i;
  }
  EXPECT_EQ(out[5], 0xFFFFFF55u);
}

// The window converts only the areas that changed: exactly the rectangle,
// both ends included, at its place in the picture.
TEST(Palette, IndexedToArgbOfAnAreaWritesOnlyTheArea) {
  auto pixels = std::make_unique<Pixels>();
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    (*pixels)[i] = static_cast<std::uint8_t>(i % 16);
  }
  constexpr std::uint32_t untouched = 0x12345678u;
  std::vector<std::uint32_t> out(pixels->size(), untouched);
  indexed_to_argb(*pixels, 3, 5, 9, 6, out.data());
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * screen_width + x);
      const bool inside = x >= 3 && x <= 9 && y >= 5 && y <= 6;
      ASSERT_EQ(out[i],
                inside ? 0xFF000000u | palette_rgb[(*pixels)[i]] : untouched)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pelomir
