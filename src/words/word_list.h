// SPDX-License-Identifier: GPL-2.0-or-later
// The word list: the candidate words of the run, in the game's letter code
// (capitals, the blank, and c s z for the caron letters), loaded from
// BESEDE.TXT or the built-in list, and grown by own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/not_kept.h"

namespace pelomir {

inline constexpr int word_list_capacity = 3000;
inline constexpr int word_file_load_limit = 2999;
inline constexpr const char* word_file_name = "BESEDE.TXT";
// A hostile file cannot make one entry take more memory than this; the
// rest of such an entry is skipped up to its separator.
inline constexpr std::size_t word_entry_byte_limit = 32767;

struct WordList {
  // Entries 1 to word_count are the words; entry 0 is never used.
  std::vector<std::string> entries = std::vector<std::string>(3001);
  std::int16_t word_count = 0;
  // Where the words came from and where own words are appended.
  std::string file_path = word_file_name;
  bool from_file = false;
  // The file holds as many entries as a run reads, or more: a word
  // appended there could never be read back, so own words stay unwritten.
  bool file_past_load_limit = false;
  // What the player should hear about the word file, for standard error
  // (lines ending in a line feed); "" when all is well.
  std::string notice;
  // A list given at start (--words, a class's link), in the letter code:
  // played instead of the word file, which is then neither read nor
  // written, so that own words are played and not kept.
  std::optional<std::vector<std::string>> given_list;
};

// Translates the caron letters of the 7-bit national variant and of code
// page 852 into the letter code; case is left alone.
std::string normalise_letters(std::string_view text);

// The capitals conversion of typed keys: a-z and the small national
// letters of code page 852 that have a capital there.
std::string keyboard_capitals(std::string_view text);

// What one typed character (a byte of code page 852) adds to an own word:
// its letter in the letter code, or nothing when the field ignores it.
// Only what the letter prompt can give is taken, so that every own word
// can be guessed: letters, the caron letters, the blank.
std::optional<char> own_word_character(char typed);

// True for a character the letter prompt can return: codes 33 to 124 as
// they come out of the capitals conversion and normalise_letters.
bool is_guessable_letter(char letter);
// True when a round on this word can be won: it holds at least one letter
// to guess, and every character is a blank or a guessable letter.
bool is_drawable_word(std::string_view word);

// The entries of the built-in list in order, the end marker KONEC last.
std::span<const std::string_view> builtin_words();

// The entries a word file with these bytes gives, as load_word_list reads
// them: the item syntax, the letter code, at most word_file_load_limit.
std::vector<std::string> read_word_entries(std::string_view bytes);

// How many entries of a word file with these bytes a round can be played
// on, as load_word_list counts them: the web page's import tells it, and
// refuses a file with none.
int playable_entry_count(std::string_view bytes);

enum class WordSource { file, builtin };

// Fills the list from the given list when there is one, else from the
// word file when it exists, else from the built-in list, and tells which
// it took (a given list counts as a file, and sounds as one). Entries that
// can never be drawn, and a file with no entry a round can be played on,
// go into `notice`.
WordSource read_word_list(WordList& words);

struct AddWordOutcome {
  enum Kind { Present, Full, Added } kind = Added;
  int index = 0;  // for Present: the first equal entry
  // For Added: whether the word is in the file too, and why not.
  NotKept not_kept = NotKept::kept;
  int error = 0;              // the errno behind it, where there is one
  const char* encoding = "";  // the file's encoding, for the notice
};
// Adds an own word (longer than 2 characters) to the list and appends it
// to the file as one line in the file's own spelling and line ends. A word
// the file refuses (or that a file past the load limit would never give
// back) is added to the list all the same, and the outcome says why it is
// not kept; only a file that a failed write left damaged ends the program.
// A run on the built-in list that creates the file writes the list's
// entries first, so the next run plays what this one held. With a given
// list the word joins the list and no file is written.
AddWordOutcome add_word(WordList& words, const std::string& word);

// The line on standard error for a word that was played but not kept.
std::string not_kept_notice(const WordList& words, const std::string& word,
                            const AddWordOutcome& outcome);
// What keeping a whole list in the word file did.
struct KeptWords {
  int written = 0;     // words appended
  int present = 0;     // words the file held already
  int unwritable = 0;  // words the file cannot take: its encoding has no
                       // letter for them, or it is full
};

// Appends each of `words` (letter code) that the word file at `path` does
// not hold yet, one line each as an own word is appended; a file that is
// missing gets the built-in list first, so that nothing a game played
// before is lost. A word the file refuses is counted, not written; only a
// write that left the file damaged ends the program.
KeptWords keep_words_in_file(const std::string& path,
                             std::span<const std::string> words);

}  // namespace pelomir
