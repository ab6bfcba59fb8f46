// SPDX-License-Identifier: GPL-2.0-or-later
// The letter prompt of a round: the vowel hint, the blinking question
// mark, F2 before the first letter, Esc, and the keys that are ignored.
#pragma once

#include <string>

namespace pelomir {

struct Game;

// What read_letter returns for F2: a character no key gives.
inline constexpr char own_word_marker = 1;

// The next letter in the letter code (codes 33 to 124), or the own-word
// marker. Esc ends the game through the end statistics.
std::string read_letter(Game& game);

}  // namespace pelomir
