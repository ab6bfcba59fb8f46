// SPDX-License-Identifier: GPL-2.0-or-later
// A word given to the game before it starts, on the command line or in a
// friend's link: checked by the rules of the own-word field and turned
// into the letter code, or refused with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelomir {

// An own word shorter than this withdraws the round; the word panel shows
// at most the longest, and the own-word field stops there.
inline constexpr std::size_t shortest_own_word = 3;
inline constexpr std::size_t longest_own_word = 39;

// Why a given word cannot be played. The numbers are those of the
// C-callable functions in word_link_c.h.
enum class WordRefusal {
  none = 0,
  not_link_code = 1,  // damaged: not base64url, or its check fails
  not_utf8 = 2,
  character = 3,  // a character the own-word field does not accept
  too_short = 4,
  too_long = 5,
  no_letter = 6,  // blanks only: nothing to guess
};

struct GivenWord {
  std::string word;  // in the letter code; "" when refused
  WordRefusal refusal = WordRefusal::none;
  // For `character`: the first refused character, in UTF-8.
  std::string refused_character;
  // Characters of the word in the letter code (blanks count), for
  // too_short and too_long.
  std::size_t length = 0;
};

// Reads a word typed in UTF-8 character by character as the own-word
// field takes keys: small letters as capitals, Č Š Ž (and Ć) in any of
// the game's spellings, the blank kept where it stands.
GivenWord read_given_word(std::string_view utf8);

// A word in the letter code as a person reads it: UTF-8, with Č Š Ž for
// the small c, s and z. read_given_word gives the word back from it.
std::string word_in_capitals(std::string_view word);

}  // namespace pelomir
