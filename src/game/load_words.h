// SPDX-License-Identifier: GPL-2.0-or-later
// The run's word list as the game takes it at start: read from the word
// file or the built-in list, and announced by the signal of its source.
#pragma once

#include "words/word_list.h"

namespace pelomir {

struct System;

// Fills the list (read_word_list) and sounds the source's signal: a short
// tune for the word file, a beep for the built-in list.
void load_word_list(System& system, WordList& words);

}  // namespace pelomir
