// SPDX-License-Identifier: GPL-2.0-or-later
// The text cursor and the character cells. Every byte is drawn as its
// glyph from font_8x16 into an opaque 8x16 cell; a print that ends in the
// last cell of the screen leaves its scroll pending (column 0) for the next
// output, so that the bottom-right cell can be written without scrolling.
#include "draw/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "draw/font.h"
#include "machine/fatal_error.h"

namespace pelomir {

namespace {

constexpr int text_rows = 30;
constexpr int text_columns = 80;
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int pending_wrap = 0;
constexpr int highest_colour = 15;
constexpr int highest_background = 63;

void require(bool valid, const char* message) {
  if (!valid) {
    fatal_error(error_illegal_function_call, message);
  }
}

// A cursor changed behind the text operations' back must not lead the
// drawing off the screen.
void require_valid_cursor(const TextCursor& cursor) {
  require(cursor.row >= 1 && cursor.row <= text_rows &&
              cursor.column >= pending_wrap && cursor.column <= text_columns &&
              cursor.colour <= highest_colour,
          "text cursor off the screen");
}

void scroll_up(GraphicsScreen& screen) {
  constexpr std::size_t row_bytes =
      static_cast<std::size_t>(screen_width) * cell_height;
  std::uint8_t* const pixels = screen.pixels.data();
  std::memmove(pixels, pixels + row_bytes, screen.pixels.size() - row_bytes);
  std::fill(screen.pixels.end() - row_bytes, screen.pixels.end(),
            std::uint8_t{0});
  screen.changed = true;
}

void scroll_if_pending(GraphicsScreen& screen) {
  if (screen.cursor.column == pending_wrap) {
    scroll_up(screen);
    screen.cursor.column = 1;
  }
}

// Each glyph row byte spread into eight byte masks (0xFF where the bit is
// set, bit 7 leftmost), so a row of a cell is drawn in one 8-byte store.
using RowMask = std::array<std::uint8_t, cell_width>;

constexpr std::array<RowMask, 256> make_row_masks() {
  std::array<RowMask, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < cell_width; ++x) {
      masks[bits][x] = (bits & (0x80 >> x)) != 0 ? 0xFF : 0x00;
    }
  }
  return masks;
}

constexpr std::array<RowMask, 256> row_masks = make_row_masks();

void draw_cell(GraphicsScreen& screen, std::uint8_t byte) {
  const Glyph& glyph = font_8x16[byte];
  const std::uint64_t colour =
      screen.cursor.colour * std::uint64_t{0x0101010101010101};
  std::uint8_t* line = screen.pixels.data() +
                       (screen.cursor.row - 1) * cell_height * screen_width +
                       (screen.cursor.column - 1) * cell_width;
  for (const std::uint8_t bits : glyph) {
    std::uint64_t mask = 0;
    std::memcpy(&mask, row_masks[bits].data(), sizeof mask);
    const std::uint64_t row = mask & colour;
    std::memcpy(line, &row, sizeof row);
    line += screen_width;
  }
}

// Moves past the cell just drawn; only the last character of an output
// may leave the wrap at the bottom pending.
void advance(GraphicsScreen& screen, bool more_follow) {
  TextCursor& cursor = screen.cursor;
  ++cursor.column;
  if (cursor.column <= text_columns) {
    return;
  }
  if (cursor.row < text_rows) {
    ++cursor.row;
    cursor.column = 1;
  } else if (more_follow) {
    scroll_up(screen);
    cursor.column = 1;
  } else {
    cursor.column = pending_wrap;
  }
}

}  // namespace

void locate(GraphicsScreen& screen, int row, int column) {
  require(row >= 1 && row <= text_rows, "text row out of range");
  require(column >= 1 && column <= text_columns, "text column out of range");
  screen.cursor.row = row;
  screen.cursor.column = column;
}

void set_text_colour(GraphicsScreen& screen, int foreground, int background) {
  require(foreground >= 0 && foreground <= highest_colour,
          "text colour out of range");
  require(background >= 0 && background <= highest_background,
          "background colour out of range");
  screen.cursor.colour = static_cast<std::uint8_t>(foreground);
  screen.drawing_colour = static_cast<std::uint8_t>(foreground);
}

void print_text(GraphicsScreen& screen, std::string_view text) {
  if (text.empty()) {
    return;
  }
  require_valid_cursor(screen.cursor);
  const int length = static_cast<int>(std::min<std::size_t>(
      text.size(), static_cast<std::size_t>(text_columns) + 1));
  // A text longer than a row cannot be kept whole, so it is not moved.
  if (screen.cursor.column + length - 1 > text_columns &&
      length <= text_columns) {
    end_line(screen);
  }
  scroll_if_pending(screen);
  for (std::size_t i = 0; i < text.size(); ++i) {
    draw_cell(screen, static_cast<std::uint8_t>(text[i]));
    advance(screen, i + 1 < text.size());
  }
  screen.changed = true;
}

void print_number(GraphicsScreen& screen, double value) {
  print_text(screen, format_number(value));
}

void end_line(GraphicsScreen& screen) {
  require_valid_cursor(screen.cursor);
  scroll_if_pending(screen);
  screen.cursor.column = 1;
  if (screen.cursor.row < text_rows) {
    ++screen.cursor.row;
  } else {
    scroll_up(screen);
  }
}

void print_formatted(GraphicsScreen& screen, std::string_view mask,
                     std::initializer_list<FormatItem> items) {
  const std::span<const FormatItem> list(items.begin(), items.size());
  for (const std::string& piece : format_masked(mask, list)) {
    print_text(screen, piece);
  }
}

}  // namespace pelomir
