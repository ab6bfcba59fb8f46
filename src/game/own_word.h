// SPDX-License-Identifier: GPL-2.0-or-later
// The field in which a second player types a word of their own.
#pragma once

#include <cstddef>

namespace pelomir {

struct Game;

// An own word shorter than this withdraws the round; the word panel shows
// at most the longest, and the field stops there.
inline constexpr std::size_t shortest_own_word = 3;
inline constexpr std::size_t longest_own_word = 39;

// Replaces hidden_word with the typed text (possibly empty), ended by
// Enter or Esc.
void enter_own_word(Game& game);

}  // namespace pelomir
