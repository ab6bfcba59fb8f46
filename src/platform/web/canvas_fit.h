// SPDX-License-Identifier: GPL-2.0-or-later
// How large the canvas shows the 640x480 screen in the space the page
// gives it: crisp whole device pixels a screen pixel wherever that still
// gives at least 640x480 CSS pixels, else the largest size that fits.
#pragma once

namespace pelomir {

struct CanvasFit {
  // Device pixels per screen pixel; a whole number when `crisp`.
  double device_scale = 1.0;
  bool crisp = true;
  // Below one device pixel a screen pixel nearest-neighbour would drop
  // whole lines of the picture: only there the canvas is smoothed.
  bool smooth = false;
  double css_width = 640.0;  // the canvas's size on the page, CSS pixels
  double css_height = 480.0;
};

// `css_width` x `css_height` is the free space in CSS pixels, and
// `device_pixel_ratio` the device pixels to a CSS pixel (a bad ratio
// counts as 1). Where the space holds 640x480 CSS pixels the picture is
// the largest whole number of device pixels a screen pixel, unless that
// came out smaller than 640x480 CSS pixels (a ratio such as 1.25 or 1.5),
// where it is 640x480 CSS pixels; in a smaller space it fills the space
// at a fraction of that, so a larger space never gives a smaller picture.
CanvasFit fit_canvas(double css_width, double css_height,
                     double device_pixel_ratio);

}  // namespace pelomir
