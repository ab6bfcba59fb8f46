// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas's scale, worked out in device pixels so that a page zoom or a
// high-density display keeps the pixels square and sharp where the room
// allows, and a phone's narrow page still gets the whole width.
#include "platform/web/canvas_fit.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace pelomir {
namespace {

// A ratio of 1.25 times 512 CSS pixels is 640 device pixels exactly, but
// may come out a hair below in floating point.
constexpr double rounding_slack = 1e-9;
constexpr double largest_scale = 1000.0;

double finite_or_zero(double value) {
  return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

}  // namespace

CanvasFit fit_canvas(double css_width, double css_height,
                     double device_pixel_ratio) {
  const double ratio =
      std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0.0
          ? device_pixel_ratio
          : 1.0;
  // CSS pixels a screen pixel that fill the space.
  const double fills = std::min(finite_or_zero(css_width) / screen_width,
                                finite_or_zero(css_height) / screen_height);
  CanvasFit fit;
  if (fills + rounding_slack >= 1.0) {
    const double whole =
        std::floor(std::min((fills + rounding_slack) * ratio, largest_scale));
    fit.device_scale = whole / ratio + rounding_slack >= 1.0 ? whole : ratio;
  } else {
    fit.device_scale = fills * ratio;
    // 320 CSS pixels at a ratio of 2 are one device pixel a screen pixel.
    const double nearest = std::round(fit.device_scale);
    if (std::abs(fit.device_scale - nearest) < rounding_slack) {
      fit.device_scale = nearest;
    }
  }
  fit.crisp = fit.device_scale == std::floor(fit.device_scale);
  fit.smooth = fit.device_scale < 1.0;
  fit.css_width = screen_width * fit.device_scale / ratio;
  fit.css_height = screen_height * fit.device_scale / ratio;
  return fit;
}

}  // namespace pelomir
