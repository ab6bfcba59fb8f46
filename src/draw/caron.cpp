// SPDX-License-Identifier: GPL-2.0-or-later
// The caron marks: where a mark stands over a text cell, the three stamps
// and the rule for showing one letter of a word.
#include "draw/caron.h"

#include <string_view>

#include "draw/text.h"

namespace pelomir {

namespace {

constexpr int cell_width = 8;
constexpr int cell_height = 16;

void stamp_mark(GraphicsScreen& screen, const Image& mark, int row,
                int column) {
  put_image(screen, caron_mark_x(column), caron_mark_y(row), mark,
            PutMode::Replace);
}

}  // namespace

int caron_mark_x(int column) {
  return cell_width * (column - 1) + 1;
}

int caron_mark_y(int row) {
  // Over row 1 the mark would start above the screen; it moves down into
  // the cell instead.
  if (row <= 1) {
    return 0;
  }
  return cell_height * (row - 1) - 2;
}

void stamp_caron_red(GraphicsScreen& screen, const ImageBank& images, int row,
                     int column) {
  stamp_mark(screen, images.caron_red, row, column);
}

void stamp_caron_cyan(GraphicsScreen& screen, const ImageBank& images, int row,
                      int column) {
  stamp_mark(screen, images.caron_cyan, row, column);
}

void erase_caron(GraphicsScreen& screen, const ImageBank& images, int row,
                 int column) {
  stamp_mark(screen, images.caron_blank, row, column);
}

char letter_capital(char letter) {
  if (letter >= 'a' && letter <= 'z') {
    return static_cast<char>(letter - 'a' + 'A');
  }
  return letter;
}

bool is_caron_letter(char letter) {
  return letter == 'c' || letter == 's' || letter == 'z';
}

void show_word_letter(GraphicsScreen& screen, const ImageBank& images, int row,
                      int column, char letter) {
  // The letter first: printing clears its whole cell, and a mark stamped
  // before it would lose its lower two lines.
  locate(screen, row, column);
  const char capital = letter_capital(letter);
  print_text(screen, std::string_view(&capital, 1));
  if (is_caron_letter(letter)) {
    stamp_caron_cyan(screen, images, row, column);
  }
}

}  // namespace pelomir
