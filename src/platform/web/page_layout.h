// SPDX-License-Identifier: GPL-2.0-or-later
// Where the page puts its parts on a screen of any size: the bar at the
// bottom, the picture, and the on-screen keyboard below the picture or
// beside it, whichever leaves the picture larger, all inside the safe
// area of a notched screen. The page measures, this decides, the page
// places (app/web/layout.js). Before the module has come, app/web/page.css
// works out the same keyboard's place from these measures for the first
// paint: a change here is one there (the audit test's first paints hold
// the two together).
#pragma once

#include "platform/web/canvas_fit.h"

namespace pelomir {

// A rectangle on the page in CSS pixels, from the viewport's top left.
struct PageBox {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// What the page measures before it is laid out.
struct PageRoom {
  double width = 0.0;  // the viewport, CSS pixels
  double height = 0.0;
  double device_pixel_ratio = 1.0;
  // env(safe-area-inset-*): what a notch or a rounded corner hides.
  double safe_top = 0.0;
  double safe_right = 0.0;
  double safe_bottom = 0.0;
  double safe_left = 0.0;
  double bar_height = 0.0;  // the bar at the safe area's width; 0: no bar
  bool keyboard = false;    // the on-screen keyboard is shown
};

// The keyboard's measures: four rows on a grid of half keys, 22 columns
// wide (eleven keys), with a gap between keys and a padding round them.
inline constexpr int keyboard_rows = 4;
inline constexpr int keyboard_columns = 22;
inline constexpr double key_gap = 3.0;
inline constexpr double keyboard_padding = 3.0;
// A finger's size: the platforms ask for 44 pt or 48 dp; taller keys are
// used where a portrait phone has the room.
inline constexpr double least_key_height = 44.0;
inline constexpr double most_key_height = 56.0;
inline constexpr double least_key_width = 24.0;
// A desktop's or a tablet's wide page keeps a keyboard of hand size.
inline constexpr double most_key_width = 72.0;

struct PageLayout {
  PageBox bar;      // zero height when the room has no bar
  PageBox stage;    // what the picture and the keyboard share
  PageBox picture;  // the stage's part for the picture, the canvas centred
  PageBox canvas;
  CanvasFit fit;
  bool keyboard_shown = false;
  bool keyboard_beside = false;  // at the picture's right, not below it
  PageBox keyboard;
  double key_width = 0.0;  // a letter key; the wider keys span more columns
  double key_height = 0.0;
};

PageLayout lay_out_page(const PageRoom& room);

}  // namespace pelomir
