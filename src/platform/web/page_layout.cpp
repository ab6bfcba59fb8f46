// SPDX-License-Identifier: GPL-2.0-or-later
// The page's layout: the bar takes its measured height at the bottom of
// the safe area, the rest is the stage. With the keyboard shown, both
// arrangements are tried (keyboard below the picture at least a finger
// tall; keyboard beside it at least 24 px a key) and the larger picture
// wins, below on a tie; the keyboard then takes what the picture leaves,
// up to its most comfortable size.
#include "platform/web/page_layout.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace pelomir {
namespace {

constexpr int keys_in_a_row = keyboard_columns / 2;
// The least picture worth a keyboard beside or below it: a quarter of
// the screen's size; with less room the keys give way, not the picture.
constexpr double least_picture_width = screen_width / 4.0;
constexpr double least_picture_height = screen_height / 4.0;

double positive(double value) {
  return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

double keyboard_width_for(double key_width) {
  return keys_in_a_row * key_width + (keys_in_a_row - 1) * key_gap +
         2 * keyboard_padding;
}

double keyboard_height_for(double key_height) {
  return keyboard_rows * key_height + (keyboard_rows - 1) * key_gap +
         2 * keyboard_padding;
}

double key_width_in(double keyboard_width) {
  return (keyboard_width - 2 * keyboard_padding -
          (keys_in_a_row - 1) * key_gap) /
         keys_in_a_row;
}

double key_height_in(double keyboard_height) {
  return (keyboard_height - 2 * keyboard_padding -
          (keyboard_rows - 1) * key_gap) /
         keyboard_rows;
}

// The canvas centred in the picture's box.
void place_canvas(PageLayout& layout, double ratio) {
  const PageBox& room = layout.picture;
  layout.fit = fit_canvas(room.width, room.height, ratio);
  layout.canvas.width = layout.fit.css_width;
  layout.canvas.height = layout.fit.css_height;
  layout.canvas.left = room.left + (room.width - layout.canvas.width) / 2;
  layout.canvas.top = room.top + (room.height - layout.canvas.height) / 2;
}

// The keyboard under the picture, across the stage, centred when the
// stage is wider than its widest keys.
PageLayout below(PageLayout layout, double ratio) {
  const PageBox& stage = layout.stage;
  const double least = keyboard_height_for(least_key_height);
  const double most = keyboard_height_for(most_key_height);
  double height = least;
  if (stage.height < least + least_picture_height) {
    // A page too low for a finger's keys: half of it for the keys.
    height = stage.height / 2;
  } else {
    const CanvasFit fit = fit_canvas(stage.width, stage.height - least, ratio);
    height = std::clamp(stage.height - fit.css_height, least, most);
  }
  const double width =
      std::min(stage.width, keyboard_width_for(most_key_width));
  layout.keyboard = {stage.left + (stage.width - width) / 2,
                     stage.top + stage.height - height, width, height};
  layout.picture = {stage.left, stage.top, stage.width, stage.height - height};
  place_canvas(layout, ratio);
  return layout;
}

// The keyboard at the picture's right, at the stage's bottom where a
// thumb reaches it; none where the stage is too narrow or too low.
bool beside(PageLayout& layout, double ratio) {
  const PageBox& stage = layout.stage;
  const double least_width = keyboard_width_for(least_key_width);
  const double least_height = keyboard_height_for(least_key_height);
  if (stage.width < least_width + least_picture_width ||
      stage.height < least_height) {
    return false;
  }
  const CanvasFit fit =
      fit_canvas(stage.width - least_width, stage.height, ratio);
  const double width = std::clamp(stage.width - fit.css_width, least_width,
                                  keyboard_width_for(most_key_width));
  const double height =
      std::min(stage.height, keyboard_height_for(most_key_height));
  layout.keyboard = {stage.left + stage.width - width,
                     stage.top + stage.height - height, width, height};
  layout.picture = {stage.left, stage.top, stage.width - width, stage.height};
  layout.keyboard_beside = true;
  place_canvas(layout, ratio);
  return true;
}

}  // namespace

PageLayout lay_out_page(const PageRoom& room) {
  const double ratio = room.device_pixel_ratio;
  const double left = positive(room.safe_left);
  const double top = positive(room.safe_top);
  const double width =
      std::max(0.0, positive(room.width) - left - positive(room.safe_right));
  const double height =
      std::max(0.0, positive(room.height) - top - positive(room.safe_bottom));
  const double bar = std::min(positive(room.bar_height), height);

  PageLayout layout;
  layout.bar = {left, top + height - bar, width, bar};
  layout.stage = {left, top, width, height - bar};
  if (!room.keyboard) {
    layout.picture = layout.stage;
    place_canvas(layout, ratio);
    return layout;
  }
  layout.keyboard_shown = true;
  PageLayout chosen = below(layout, ratio);
  PageLayout side = layout;
  if (beside(side, ratio) && side.canvas.width > chosen.canvas.width) {
    chosen = side;
  }
  chosen.key_width = key_width_in(chosen.keyboard.width);
  chosen.key_height = key_height_in(chosen.keyboard.height);
  return chosen;
}

}  // namespace pelomir
