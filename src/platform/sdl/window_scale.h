// SPDX-License-Identifier: GPL-2.0-or-later
// The first window's size: the largest whole multiple of the screen in
// the window's pixels whose window, with its title bar and borders, fits
// the desktop's usable area and is not taken for one to maximize. On an
// output of a fractional scale the window's pixels are no whole multiple
// of its desktop units, and the window is sized in units so that its
// pixels hold the picture whole.
#pragma once

namespace pelomir {

struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The frame assumed while the desktop's own is not known (a window not
// yet shown, or SDL's Wayland driver, which does not tell it): a title
// bar and borders a little above the usual desktops' size.
constexpr WindowFrame assumed_frame{48, 8, 8, 8};

// A window's size in desktop units, and the scale of the picture in its
// pixels.
struct FirstWindow {
  int width = 0;
  int height = 0;
  int picture_scale = 1;
};

// The first window for a usable area of usable_width x usable_height
// desktop units, the window's frame in units, and the window's pixels for
// each unit (1 where units are pixels, 2 on a HiDPI output, 1.5 on one of
// that fractional scale). Never smaller than the screen in units, and at
// scale 1 even where that does not fit.
FirstWindow first_window(int usable_width, int usable_height,
                         const WindowFrame& frame, double pixels_per_unit);

}  // namespace pelomir
