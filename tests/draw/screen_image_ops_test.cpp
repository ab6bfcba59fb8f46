// SPDX-License-Identifier: GPL-2.0-or-later
// Capturing and stamping images: the rectangle taken, the two stamping
// modes, the graphics point, and the calls that break the rule of staying
// on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "draw/screen.h"
#include "services/program_end.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

// The screen starts out covered with a pattern instead of black, so a stamp or capture that lands
// in the wrong place shows up as wrong colours.
class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    open_screen(screen);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        // Neighbours differ by 3 across and by 5 down, modulo 16, so a capture that is off by one
        // column or one row cannot match: (10,20) holds 130 % 16 = 2 and (11,20) holds 5. Writing
        // the array directly leaves the graphics point alone.
        screen.pixels[static_cast<std::size_t>(y * screen_width + x)] =
            static_cast<std::uint8_t>((x * 3 + y * 5) % 16);
      }
    }
  }

  GraphicsScreen screen;
};

TEST_F(Images, CaptureTakesTheRectangleBetweenEitherCorners) {
  // Four ways to name the same rectangle. Both corners belong to it, so columns 10 to 13 and rows
  // 20 to 22 make 4 x 3 = 12 pixels.
  for (const auto& [x1, y1, x2, y2] :
       {std::array{10, 20, 13, 22}, std::array{13, 22, 10, 20},
        std::array{10, 22, 13, 20}, std::array{13, 20, 10, 22}}) {
    const Image image = capture_image(screen, x1, y1, x2, y2);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.pixels.size(), 12u);
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 4; ++i) {
        // Image pixels lie row by row from the top left, whichever corner came first: index 9 is j
        // = 2, i = 1, the screen pixel (11,22).
        EXPECT_EQ(image.pixels[static_cast<std::size_t>(j * 4 + i)],
                  pixel_at(screen, 10 + i, 20 + j));
      }
    }
    // The point takes the second corner as passed, not the bottom right one.
    EXPECT_EQ(screen.point_x, x2);
    EXPECT_EQ(screen.point_y, y2);
  }
  const Image one = capture_image(screen, 639, 479, 639, 479);
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(one.height, 1);
  EXPECT_EQ(one.pixels.front(), pixel_at(screen, 639, 479));
}

TEST_F(Images, ReplaceStampsTheImageAsCaptured) {
  const Image image = capture_image(screen, 0, 0, 7, 5);
  // The 8 x 6 image ends exactly at (639,479). Before the stamp the target is 10 ahead of the
  // source modulo 16 at each pixel, so the comparison cannot pass by accident.
  put_image(screen, 632, 474, image, PutMode::Replace);
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(pixel_at(screen, 632 + i, 474 + j), pixel_at(screen, i, j));
    }
  }
  EXPECT_EQ(screen.point_x, 632);
  EXPECT_EQ(screen.point_y, 474);
}

TEST_F(Images, XorMixesWithTheScreenAndTwiceRestoresIt) {
  const Image image = capture_image(screen, 100, 100, 120, 110);
  const Pixels before = screen.pixels;
  put_image(screen, 300, 200, image, PutMode::Xor);
  for (int j = 0; j <= 10; ++j) {
    for (int i = 0; i <= 20; ++i) {
      const std::size_t at =
          static_cast<std::size_t>((200 + j) * screen_width + 300 + i);
      // The source rectangle lies clear of the target, so it can still be read after the stamp.
      // For i = 1, j = 0 the screen held 15 and the image 3, giving 12.
      EXPECT_EQ(screen.pixels[at],
                before[at] ^ pixel_at(screen, 100 + i, 100 + j));
    }
  }
  EXPECT_EQ(screen.point_x, 300);
  EXPECT_EQ(screen.point_y, 200);
  put_image(screen, 300, 200, image, PutMode::Xor);
  EXPECT_EQ(screen.pixels, before);

  // Onto black it shows the image as it was captured.
  fill_box(screen, 0, 0, 30, 20, 0);
  put_image(screen, 0, 0, image, PutMode::Xor);
  EXPECT_EQ(capture_image(screen, 0, 0, 20, 10).pixels, image.pixels);
}

TEST_F(Images, CallsOffTheScreenEndTheProgramWithError5) {
  const Image image = capture_image(screen, 0, 0, 9, 4);  // 10 x 5
  Image hollow;
  Image damaged = image;
  // The width and height still promise 50 pixels while 49 are left.
  damaged.pixels.pop_back();
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"capture right of the screen",
       [&] { capture_image(screen, 0, 0, 640, 4); }},
      {"capture above the screen", [&] { capture_image(screen, 5, -1, 9, 4); }},
      {"capture below the screen",
       [&] { capture_image(screen, 0, 0, 9, 480); }},
      {"capture left of the screen",
       [&] { capture_image(screen, -1, 0, 9, 4); }},
      {"put over the right edge",
       [&] { put_image(screen, 631, 0, image, PutMode::Replace); }},
      {"put over the bottom edge",
       [&] { put_image(screen, 0, 476, image, PutMode::Xor); }},
      {"put left of the screen",
       [&] { put_image(screen, -1, 0, image, PutMode::Replace); }},
      {"put above the screen",
       [&] { put_image(screen, 0, -3, image, PutMode::Xor); }},
      {"put far away",
       [&] { put_image(screen, 2147483640, 0, image, PutMode::Xor); }},
      {"put an empty image",
       [&] { put_image(screen, 0, 0, hollow, PutMode::Replace); }},
      {"put a damaged image",
       [&] { put_image(screen, 0, 0, damaged, PutMode::Replace); }},
  };
  const Pixels before = screen.pixels;
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(c.call), error_illegal_function_call) << c.what;
  }
  // One comparison after the loop covers the whole table: a refused call must not leave part of
  // its image behind.
  EXPECT_EQ(screen.pixels, before);
  // Right up to the edges is allowed.
  EXPECT_EQ(error_of([&] { put_image(screen, 630, 475, image, PutMode::Xor); }),
            0);
}

}  // namespace
}  // namespace pelomir
