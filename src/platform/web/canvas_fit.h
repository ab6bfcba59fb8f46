// SPDX-License-Identifier: GPL-2.0-or-later
// How large the canvas shows the 640x480 screen: the largest whole number
// of device pixels per screen pixel that fits the space the page gives it,
// so every screen pixel is a crisp square, with black round it.
#pragma once

namespace pelomir {

struct CanvasFit {
  int scale = 1;             // device pixels per screen pixel
  double css_width = 640.0;  // the canvas's size on the page, CSS pixels
  double css_height = 480.0;
};

// `css_width` x `css_height` is the free space in CSS pixels, and
// `device_pixel_ratio` the device pixels to a CSS pixel. The scale is at
// least 1, even where the space is smaller than the screen.
CanvasFit fit_canvas(double css_width, double css_height,
                     double device_pixel_ratio);

}  // namespace pelomir
