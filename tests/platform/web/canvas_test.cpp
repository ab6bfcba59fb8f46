// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas: its scale in the page's space, and the RGBA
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
  double device_scale;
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
      // On a display of two device pixels a CSS pixel.
      {640, 480, 2, 2, 640, 480},
      {1000, 800, 2, 3, 960, 720},
      // A page zoomed to 125 %: whole device pixels, fractional CSS ones.
      {1024, 768, 1.25, 2, 1024, 768},
      // One device pixel a screen pixel would be 512x384 CSS pixels here,
      // smaller than in a space one pixel narrower: 640x480 at 1.25.
      {1023.9, 768, 1.25, 1.25, 640, 480},
      {700, 500, 1.5, 1.5, 640, 480},
      {854, 640, 1.5, 2, 853.0 + 1.0 / 3.0, 640},
      // A phone: three device pixels a CSS pixel, 640x480 at three.
      {700, 600, 3, 3, 640, 480},
  };
  for (const FitCase& c : cases) {
    const CanvasFit fit = fit_canvas(c.width, c.height, c.ratio);
    EXPECT_DOUBLE_EQ(fit.device_scale, c.device_scale)
        << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_EQ(fit.crisp, c.device_scale == static_cast<int>(c.device_scale))
        << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_FALSE(fit.smooth) << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_NEAR(fit.css_width, c.css_width, 1e-6) << c.width;
    EXPECT_NEAR(fit.css_height, c.css_height, 1e-6) << c.height;
  }
}

TEST(CanvasFit, ASmallerSpaceIsFilledAtAFraction) {
  struct SmallCase {
    double width;
    double height;
    double ratio;
    double css_width;
    double css_height;
    bool smooth;  // below one device pixel a screen pixel
  };
  const std::vector<SmallCase> cases = {
      // A phone 390 CSS pixels wide: the width, 1.83 device pixels a
      // screen pixel, sharp.
      {390, 600, 3, 390, 292.5, false},
      {390, 600, 2, 390, 292.5, false},
      {390, 600, 1, 390, 292.5, true},
      {800, 417, 1, 556, 417, true},  // a low desktop window
      {300, 200, 1, 266.0 + 2.0 / 3.0, 200, true},
      {639, 480, 1, 639, 479.25, true},
      {0, 0, 1, 0, 0, true},
      {-5, 100, 2, 0, 0, true},
  };
  for (const SmallCase& c : cases) {
    const CanvasFit fit = fit_canvas(c.width, c.height, c.ratio);
    EXPECT_NEAR(fit.css_width, c.css_width, 1e-6)
        << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_NEAR(fit.css_height, c.css_height, 1e-6)
        << c.width << "x" << c.height << "@" << c.ratio;
    EXPECT_EQ(fit.smooth, c.smooth)
        << c.width << "x" << c.height << "@" << c.ratio;
  }
}

// Growing the space never shrinks the picture, and the picture always
// fits: on every ratio from a zoomed-out page to a phone.
TEST(CanvasFit, ALargerSpaceNeverGivesASmallerPicture) {
  for (const double ratio : {0.5, 1.0, 1.25, 1.5, 2.0, 2.625, 3.0}) {
    double last = 0.0;
    for (double width = 200; width <= 3000; width += 1.0) {
      const double height = width * 0.75;
      const CanvasFit fit = fit_canvas(width, height, ratio);
      ASSERT_GE(fit.css_width, last - 1e-9) << width << "@" << ratio;
      ASSERT_LE(fit.css_width, width + 1e-6) << width << "@" << ratio;
      ASSERT_LE(fit.css_height, height + 1e-6) << width << "@" << ratio;
      last = fit.css_width;
    }
  }
}

TEST(CanvasFit, ABadRatioCountsAsOne) {
  for (const double ratio : {0.0, -2.0, 1.0 / 0.0, 0.0 / 0.0}) {
    const CanvasFit fit = fit_canvas(1300, 1000, ratio);
    EXPECT_DOUBLE_EQ(fit.device_scale, 2.0) << ratio;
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
