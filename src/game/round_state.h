// SPDX-License-Identifier: GPL-2.0-or-later
// The state of the rounds: the counters of the whole run, the words
// already given, and the round in progress.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelomir {

struct GameTally {
  std::int16_t rounds_played = 0;
  std::int16_t words_guessed = 0;
};

// The words given as hidden words in this run, compared as exact texts.
// It grows as long as the run goes on.
struct PlayedWords {
  std::vector<std::string> words;
  // How often each text stands in `words`, so that a look-up does not
  // compare against every word played.
  std::unordered_map<std::string, int> counts;
};

bool was_played(const PlayedWords& played, const std::string& word);
void add_played(PlayedWords& played, const std::string& word);
// Takes back the word added last.
void remove_last_played(PlayedWords& played);

struct RoundState {
  std::string hidden_word;
  int word_index = 0;
  int word_length = 0;
  int letters_left = 0;
  std::string used_letters;
  int mistakes = 0;
  int letters_entered = 0;
  int vowel_lock = 0;
};

}  // namespace pelomir
