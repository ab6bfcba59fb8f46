// SPDX-License-Identifier: GPL-2.0-or-later
// The caron marks stamped over C, S and Z (the font has no letters with a
// caron), and the rule for showing one letter of a word: the capital first,
// then the mark, because printing a character overwrites its whole cell.
#pragma once

#include "draw/images.h"
#include "draw/screen.h"

namespace pelomir {

// Top-left pixel of the mark over the text cell at row 1-30, column 1-80;
// on row 1 the mark stays inside the cell instead of above the screen.
int caron_mark_x(int column);
int caron_mark_y(int row);

// All three stamp in PutMode::Replace, so the whole 6x4 rectangle is set.
void stamp_caron_red(GraphicsScreen& screen, const ImageBank& images, int row,
                     int column);
void stamp_caron_cyan(GraphicsScreen& screen, const ImageBank& images, int row,
                      int column);
void erase_caron(GraphicsScreen& screen, const ImageBank& images, int row,
                 int column);

// A letter in LetterCode as the screen shows it: small letters a-z as
// capitals (so the caron letters c, s, z as C, S, Z), everything else as
// it is.
char letter_capital(char letter);
// True for the caron letters of LetterCode: the small c, s and z.
bool is_caron_letter(char letter);

// Prints `letter` as its capital at row, column in the current text colour,
// then stamps the cyan mark there when it is a caron letter.
void show_word_letter(GraphicsScreen& screen, const ImageBank& images, int row,
                      int column, char letter);

}  // namespace pelomir
