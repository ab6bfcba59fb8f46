// SPDX-License-Identifier: GPL-2.0-or-later
// The first window on usual desktops: the frame counted, the largest
// whole scale that fits, none a desktop would maximize, and on an output
// of a fractional scale a window whose pixels hold the picture whole.
#include "platform/sdl/window_scale.h"

#include <gtest/gtest.h>

namespace pelomir {
namespace {

struct ScaleCase {
  const char* what;
  int usable_width;
  int usable_height;
  WindowFrame frame;
  int scale;
};

TEST(FirstWindowScale, LargestWholeScaleWhoseFramedWindowFits) {
  constexpr WindowFrame none{};
  constexpr WindowFrame breeze{30, 1, 1, 1};
  constexpr WindowFrame libdecor{37, 0, 0, 0};
  const ScaleCase cases[] = {
      // 1280x960 exactly fits without a frame, and not with a title bar.
      {"1280x960, no frame", 1280, 960, none, 1},
      {"1280x960, title bar", 1280, 960, libdecor, 1},
      {"1280x960, assumed frame", 1280, 960, assumed_frame, 1},
      {"1600x1200, assumed frame", 1600, 1200, assumed_frame, 2},
      {"1600x1200 with a 1 px taller title bar than fits", 1600, 1200,
       WindowFrame{241, 0, 0, 0}, 1},
      {"1600x1200, title bar that just fits", 1600, 1200,
       WindowFrame{240, 0, 0, 0}, 2},
      {"1920x1080 minus GNOME's top bar", 1920, 1048, libdecor, 2},
      {"1920x1200, Breeze", 1920, 1200, breeze, 2},
      {"2560x1440, Breeze", 2560, 1410, breeze, 2},
      {"3840x2160 minus a panel", 3840, 2116, breeze, 4},
      {"too small even for scale 1", 800, 600, libdecor, 1},
      {"smaller than the screen itself", 600, 400, breeze, 1},
      {"no usable area", 0, 0, none, 1},
      // Fits, but covers more than four fifths of the usable area.
      {"1300x1010: scale 2 fits but would be maximized", 1300, 1010, libdecor,
       1},
      {"1500x1100: scale 2 under four fifths", 1500, 1100, libdecor, 2},
  };
  for (const ScaleCase& c : cases) {
    const FirstWindow window =
        first_window(c.usable_width, c.usable_height, c.frame, 1.0);
    EXPECT_EQ(window.picture_scale, c.scale) << c.what;
    EXPECT_EQ(window.width, 640 * c.scale) << c.what;
    EXPECT_EQ(window.height, 480 * c.scale) << c.what;
  }
}

struct OutputCase {
  const char* what;
  int usable_width;  // in desktop units
  int usable_height;
  double pixels_per_unit;
  FirstWindow window;
};

// The window's pixels are its units times the output's scale, rounded:
// at 1.5 a window of 854x640 units has 1281x960 pixels, which hold the
// picture at scale 2 with one column to spare.
TEST(FirstWindowScale, WholeScaleInTheWindowsPixelsOnAFractionalOutput) {
  const OutputCase cases[] = {
      {"1923x1443 at 1.5", 1282, 962, 1.5, {854, 640, 2}},
      {"1920x1080 at 1.5 minus a top bar", 1280, 688, 1.5, {640, 480, 1}},
      {"2560x1600 at 1.25", 2048, 1280, 1.25, {1536, 1152, 3}},
      {"2880x1800 at 1.5", 1920, 1200, 1.5, {1280, 960, 3}},
      {"3840x2160 at 1.75", 2194, 1234, 1.75, {1463, 1098, 4}},
      {"1100x850 at 1.25: scale 2 fits but would be maximized",
       1100,
       850,
       1.25,
       {640, 480, 1}},
      // Whole scales: the window's size is a whole multiple in units too.
      {"3840x2160 at 2 minus a panel", 1920, 1048, 2.0, {1280, 960, 4}},
      {"2560x1600 at 2: an odd scale of pixels", 1280, 800, 2.0, {960, 720, 3}},
      {"a scale of 0 is taken for 1", 1600, 1200, 0.0, {1280, 960, 2}},
  };
  for (const OutputCase& c : cases) {
    const FirstWindow window = first_window(c.usable_width, c.usable_height,
                                            assumed_frame, c.pixels_per_unit);
    EXPECT_EQ(window.width, c.window.width) << c.what;
    EXPECT_EQ(window.height, c.window.height) << c.what;
    EXPECT_EQ(window.picture_scale, c.window.picture_scale) << c.what;
  }
}

}  // namespace
}  // namespace pelomir
