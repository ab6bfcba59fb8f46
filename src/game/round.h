// SPDX-License-Identifier: GPL-2.0-or-later
// One round: the word choice without repeats, the round screen, the guess
// loop and the restart with an own word typed by a second player.
#pragma once

namespace pelomir {

struct Game;

enum class RoundEnd { Won, Lost, Refused, Withdrawn, NoWordLeft };

// Plays one round. NoWordLeft: every word a round can be played on has
// been given already, and no round was started.
RoundEnd play_round(Game& game);

// Draws a word not yet played into hidden_word and word_index and adds it
// to the played words; false when there is none left to draw.
bool choose_word(Game& game);

// Builds the round screen for hidden_word; false when the word is too
// long for the screen (refused with its tone).
bool build_round_screen(Game& game);

// Copies the round in progress into the report of the current round.
void note_round(Game& game);

}  // namespace pelomir
