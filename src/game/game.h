// SPDX-License-Identifier: GPL-2.0-or-later
// The game: everything that lives for the whole run, and the program's
// start-up and loop of rounds on top of a System.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "draw/images.h"
#include "game/round.h"
#include "game/round_events.h"
#include "game/round_state.h"
#include "words/word_list.h"

namespace pelomir {

struct System;

// What became of one round, for replay reports.
struct RoundReport {
  std::string word;  // the hidden word in the letter code
  int word_index = 0;
  std::optional<RoundEnd> end;  // none while the round is unfinished
  int mistakes = 0;
};

struct Game {
  explicit Game(System& s) : system(s) {}
  System& system;
  WordList words;
  GameTally tally;
  PlayedWords played;
  ImageBank images;
  RoundState round;
  std::vector<RoundReport> reports;
  // The hidden word of the first round when one was given at start (in
  // the letter code, checked by read_given_word); taken by that round.
  std::optional<std::string> first_word;
  // Who hears what happens in the rounds; none unless a front end listens.
  RoundObserver observer;
};

// Tells the observer, when there is one.
void tell(Game& game, const RoundEvent& event);

// Start-up and the loop of rounds. Never returns: the program ends by
// throwing ProgramEnded (services/program_end.h).
[[noreturn]] void run_game(Game& game);

}  // namespace pelomir
