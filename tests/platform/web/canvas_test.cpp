// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas: its whole-number scale in the page's space, and the RGBA
// bytes of a changed area.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/palette.h"
#include "platform/web/canvas_fit.h"
#include "platform/web/canvas_pixels.h"

namespace pelomir {
namespace {

struct FitCase {
  double width;
  double height;
  double ratio;
  int scale;
  double css_width;
  double css_height;
};

TEST(CanvasFit, LargestWholeScaleThatFits) {
  const std::vector<FitCase> cases = {
      {640, 480, 1, 1, 640, 480},
      {1279, 959, 1, 1, 640, 480},
      {1280, 960, 1, 2, 1280, 960},
      {1920, 1040, 1, 2, 1280, 960},  // the height limits it
      {3000, 1000, 1, 2, 1280, 960},  // so does a wide page
      {2000, 1500, 1, 3, 1920, 1440},
      {300, 200, 1, 1, 640, 480},  // too small: never below 1
      {0, 0, 1, 1, 640, 480},
      // On a display of two device pixels a CSS pixel.
      {640, 480, 2, 2, 640, 480},
      {1000, 800, 2, 3, 960, 720},
      // A page zoomed to 125 %: whole device pixels, fractional CSS ones.
      {1024, 768, 1.25, 2, 1024, 768},
      {1023.9, 768, 1.25, 1, 512, 384},
  };
  for (const FitCase& c : cases) {
    const CanvasFit fit = fit_canvas(c.width, c.height, c.ratio);
    EXPECT_EQ(fit.scale, c.scale)
        << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_DOUBLE_EQ(fit.css_width, c.css_width) << c.width;
    EXPECT_DOUBLE_EQ(fit.css_height, c.css_height) << c.height;
  }
}

TEST(CanvasFit, ABadRatioCountsAsOne) {
  for (const double ratio : {0.0, -2.0, 1.0 / 0.0, 0.0 / 0.0}) {
    const CanvasFit fit = fit_canvas(1300, 1000, ratio);
    EXPECT_EQ(fit.scale, 2) << ratio;
    EXPECT_DOUBLE_EQ(fit.css_width, 1280.0) << ratio;
  }
}

TEST(CanvasPixels, OnlyTheAreaInTheScreensColours) {
  Pixels pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint8_t>(i % 16);
  }
  pixels[screen_width * 3 + 5] = 0xF4;  // a stray value: its low bits count
  std::vector<std::uint32_t> picture(pixels.size(), 0x11111111);
  const ScreenArea area{4, 2, 9, 3};
  rgba_of_area(pixels, area, picture.data());
  const auto* rgba = reinterpret_cast<const std::uint8_t*>(picture.data());
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 12; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * screen_width + x;
      const std::uint8_t* got = &rgba[at * 4];
      const bool inside = x >= 4 && x <= 9 && y >= 2 && y <= 3;
      if (!inside) {
        EXPECT_EQ(got[0], 0x11) << x << "," << y;
        EXPECT_EQ(got[3], 0x11) << x << "," << y;
        continue;
      }
      const std::uint32_t rgb = palette_rgb[pixels[at] & 0x0F];
      EXPECT_EQ(got[0], (rgb >> 16) & 0xFF) << x << "," << y;
      EXPECT_EQ(got[1], (rgb >> 8) & 0xFF) << x << "," << y;
      EXPECT_EQ(got[2], rgb & 0xFF) << x << "," << y;
      EXPECT_EQ(got[3], 0xFF) << x << "," << y;
    }
  }
  const std::uint8_t* stray = &rgba[(screen_width * 3 + 5) * 4];
  EXPECT_EQ(stray[0], 0xAA);  // palette number 4, red AA0000
  EXPECT_EQ(stray[1], 0x00);
}

TEST(CanvasPixels, TheLastPixelOfTheScreen) {
  Pixels pixels{};
  pixels.back() = 15;
  std::vector<std::uint32_t> picture(pixels.size(), 0);
  rgba_of_area(pixels, ScreenArea{}, picture.data());
  const auto* rgba = reinterpret_cast<const std::uint8_t*>(picture.data());
  const std::size_t size = picture.size() * 4;
  EXPECT_EQ(rgba[size - 4], 0xFF);
  EXPECT_EQ(rgba[size - 1], 0xFF);
  EXPECT_EQ(rgba[0], 0x00);
  EXPECT_EQ(rgba[3], 0xFF);
}

}  // namespace
}  // namespace pelomir
