// Text output into the screen's 80x30 character cells: the cursor with its
// pending wrap, opaque 8x16 cells, scrolling, the free number format and
// the number masks the game prints with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "draw/screen.h"

namespace pelomir {

// Row 1-30, column 1-80; clears a pending wrap.
void locate(GraphicsScreen& screen, int row, int column);
// The foreground becomes the text colour and the drawing colour.
void set_text_colour(GraphicsScreen& screen, int foreground,
                     int background = 0);
void print_text(GraphicsScreen& screen, std::string_view text);
void print_number(GraphicsScreen& screen, double value);
void end_line(GraphicsScreen& screen);

// An item for print_formatted: a number for a "#" field, a text for "!".
using FormatItem = std::variant<double, std::string>;
void print_formatted(GraphicsScreen& screen, std::string_view mask,
                     std::initializer_list<FormatItem> items);

// The free number format: sign place, digits, one blank (5 -> " 5 ").
std::string format_number(double value);

}  // namespace pelomir
