// SPDX-License-Identifier: GPL-2.0-or-later
// The guess loop of a round: the vowel rule, repeated letters, revealed
// places, mistakes with their gallows stages, and the win.
#pragma once

namespace pelomir {

struct Game;

enum class GuessOutcome { Won, Lost, OwnWordRequested };

GuessOutcome play_guesses(Game& game);

}  // namespace pelomir
