// SPDX-License-Identifier: GPL-2.0-or-later
// The first window's scale on usual desktops: the frame counted, the
// largest whole scale that fits, and none a desktop would maximize.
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
    EXPECT_EQ(first_window_scale(c.usable_width, c.usable_height, c.frame),
              c.scale)
        << c.what;
  }
}

}  // namespace
}  // namespace pelomir
