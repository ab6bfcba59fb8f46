// SPDX-License-Identifier: GPL-2.0-or-later
// The first window's scale: the largest whole multiple of the screen
// whose window, with its title bar and borders, fits the desktop's
// usable area and is not taken for one to maximize.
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

// The scale for a usable area of usable_width x usable_height and the
// window's frame; at least 1, even where the screen itself does not fit.
int first_window_scale(int usable_width, int usable_height,
                       const WindowFrame& frame);

}  // namespace pelomir
