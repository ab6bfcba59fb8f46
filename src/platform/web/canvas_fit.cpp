// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas's whole-number scale, worked out in device pixels so that a
// page zoom or a high-density display keeps the pixels square and sharp.
#include "platform/web/canvas_fit.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace pelomir {
namespace {

// A ratio of 1.25 times 512 CSS pixels is 640 device pixels exactly, but
// may come out a hair below in floating point.
constexpr double rounding_slack = 1e-9;

}  // namespace

CanvasFit fit_canvas(double css_width, double css_height,
                     double device_pixel_ratio) {
  const double ratio =
      std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0.0
          ? device_pixel_ratio
          : 1.0;
  const double width = std::isfinite(css_width) ? css_width * ratio : 0.0;
  const double height = std::isfinite(css_height) ? css_height * ratio : 0.0;
  const double fits =
      std::min(width / screen_width, height / screen_height) + rounding_slack;
  CanvasFit fit;
  fit.scale = fits >= 2.0 ? static_cast<int>(std::min(fits, 1000.0)) : 1;
  fit.css_width = screen_width * fit.scale / ratio;
  fit.css_height = screen_height * fit.scale / ratio;
  return fit;
}

}  // namespace pelomir
