// SPDX-License-Identifier: GPL-2.0-or-later
// The decisions of a round, apart from their drawing and sound: a letter
// is judged against the hidden word, the letters used so far, the letters
// entered and the vowel lock. The guess loop applies the judgement, then
// draws and sounds it.
#pragma once

#include <string_view>
#include <vector>

#include "game/round_state.h"

namespace pelomir {

inline constexpr std::string_view vowels = "AEIOU";
// The mistake that hangs the little man and loses the round.
inline constexpr int losing_mistakes = 8;

enum class LetterVerdict {
  RefusedVowel,  // a vowel among the first vowel_lock letters: a mistake
  Repeat,        // used before: costs nothing
  Hit,           // new and in the word
  Miss,          // new and not in the word: a mistake
};

struct LetterJudgement {
  LetterVerdict verdict = LetterVerdict::Miss;
  // For a hit, the places (1-based) it fills, in order, up to the one that
  // leaves no letter hidden.
  std::vector<int> positions;
  bool won = false;   // no letter of the word is left hidden
  bool lost = false;  // this mistake is the losing one
};

// Judges `letter` as the next letter of the round in `round` (the letter
// is not counted in letters_entered yet). Changes nothing.
LetterJudgement judge_letter(const RoundState& round, char letter);

// The round after the judged letter: it counts as entered, a new letter
// joins used_letters, its places are no longer hidden, a mistake counts.
void apply_judgement(RoundState& round, char letter,
                     const LetterJudgement& judgement);

}  // namespace pelomir
