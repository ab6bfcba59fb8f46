// The word list: the candidate words of the run, in the game's letter code
// (capitals, the blank, and c s z for the caron letters), loaded from
// BESEDE.TXT or the built-in list, and grown by own words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelomir {

struct System;

inline constexpr int word_list_capacity = 3000;
inline constexpr int word_file_load_limit = 2999;
inline constexpr const char* word_file_name = "BESEDE.TXT";

struct WordList {
  // Entries 1 to word_count are the words; entry 0 is never used.
  std::vector<std::string> entries = std::vector<std::string>(3001);
  std::int16_t word_count = 0;
  // Where the words came from and where own words are appended.
  std::string file_path = word_file_name;
  bool from_file = false;
};

// Translates the caron letters of the 7-bit national variant and of code
// page 852 into the letter code; case is left alone.
std::string normalise_letters(std::string_view text);

// Fills the list from the word file when it exists, else from the built-in
// list, and sounds the source's signal.
void load_word_list(System& system, WordList& words);

struct AddWordOutcome {
  enum Kind { Present, Full, Added } kind = Added;
  int index = 0;  // for Present: the first equal entry
};
// Adds an own word (longer than 2 characters) and appends it to the file.
AddWordOutcome add_word(WordList& words, const std::string& word);

}  // namespace pelomir
