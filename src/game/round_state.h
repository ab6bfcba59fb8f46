// The state of the rounds: the counters of the whole run, the words
// already given, and the round in progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelomir {

struct GameTally {
  std::int16_t rounds_played = 0;
  std::int16_t words_guessed = 0;
};

// The words given as hidden words in this run, compared as exact texts.
struct PlayedWords {
  std::vector<std::string> words;
};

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
