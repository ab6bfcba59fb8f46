// SPDX-License-Identifier: GPL-2.0-or-later
// The field in which a second player types a word of their own.
#pragma once

#include "words/given_word.h"

namespace pelomir {

struct Game;

// Replaces hidden_word with the typed text (possibly empty), ended by
// Enter or Esc.
void enter_own_word(Game& game);

}  // namespace pelomir
