// SPDX-License-Identifier: GPL-2.0-or-later
// Text output into the screen's 80x30 character cells: the cursor with its
// pending wrap, opaque 8x16 cells, scrolling, the free number format and
// the number masks the game prints with (draw/number_mask.h).
#pragma once

#include <initializer_list>
#include <string_view>

#include "draw/number_mask.h"
#include "draw/screen.h"

namespace pelomir {

// Row 1-30, column 1-80; clears a pending wrap.
void locate(GraphicsScreen& screen, int row, int column);
// The foreground (0-15) becomes the text colour and the drawing colour;
// the background (0-63) is the value shown for colour 0, which the game
// keeps black.
void set_text_colour(GraphicsScreen& screen, int foreground,
                     int background = 0);
// Draws the text at the cursor, moving it to the next row first when a
// text of up to 80 characters would not fit in the rest of the row.
void print_text(GraphicsScreen& screen, std::string_view text);
// The free number format (format_number), printed as one text.
void print_number(GraphicsScreen& screen, double value);
// Cursor to column 1 of the next row, scrolling at the bottom.
void end_line(GraphicsScreen& screen);

// Prints each item through the mask, one print_text per item.
void print_formatted(GraphicsScreen& screen, std::string_view mask,
                     std::initializer_list<FormatItem> items);

}  // namespace pelomir
