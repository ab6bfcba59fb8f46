// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics screen: 640x480 palette numbers, the current graphics point,
// the macro colour and the text cursor that text output (draw/text.h)
// moves. Every drawing operation sets `changed`; the waits present the
// screen when it is set (services/system.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

// Text cursor: row 1-30, column 1-80; column 0 marks a pending wrap.
struct TextCursor {
  int row = 1;
  int column = 1;
  std::uint8_t colour = 15;
};

struct GraphicsScreen {
  Pixels pixels{};
  int point_x = 320;
  int point_y = 240;
  std::uint8_t macro_colour = 15;
  std::uint8_t drawing_colour = 15;
  TextCursor cursor;
  bool changed = true;
};

// A rectangle of pixels taken from the screen, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

enum class PutMode { Xor, Replace };

// Start and end angle of an arc, in radians.
struct Arc {
  double start = 0.0;
  double end = 0.0;
};

// Pixel access for drawing code and tests; off-screen reads give 0.
std::uint8_t pixel_at(const GraphicsScreen& screen, int x, int y);

// The operations below draw at once, skip what falls off the screen, set
// `changed` and leave the graphics point where each one says. Colours are
// palette numbers: only their low four bits count.

void open_screen(GraphicsScreen& screen);
void clear_screen(GraphicsScreen& screen);
void set_pixel(GraphicsScreen& screen, int x, int y, int colour);
void draw_line(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
               int colour);
void draw_line_to(GraphicsScreen& screen, int x2, int y2, int colour);
void draw_box(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
              int colour);
void fill_box(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
              int colour);
// Radii round half to even, 0 counting as 1; an arc runs anticlockwise
// from the point of its start angle to that of its end angle, and a
// negative angle adds a line from the centre to its point.
void draw_ellipse(GraphicsScreen& screen, int cx, int cy, double radius,
                  int colour, std::optional<Arc> arc = std::nullopt,
                  double aspect = 1.0);
// The border colour defaults to the fill colour.
void flood_fill(GraphicsScreen& screen, int x, int y, int fill_colour,
                std::optional<int> border_colour = std::nullopt);
// `pattern` is a FillPattern: rows of four bytes (colour values 1, 2, 4, 8).
void pattern_fill(GraphicsScreen& screen, int x, int y,
                  std::string_view pattern, int border_colour);
// Commands C U D L R E F with a number, either case; a bad macro is
// error 5 (machine/fatal_error.h).
void draw_macro(GraphicsScreen& screen, std::string_view macro);
// Both corners must lie on the screen, else error 5.
Image capture_image(GraphicsScreen& screen, int x1, int y1, int x2, int y2);
// The whole stamped rectangle must lie on the screen, else error 5.
void put_image(GraphicsScreen& screen, int x, int y, const Image& image,
               PutMode mode);

}  // namespace pelomir
