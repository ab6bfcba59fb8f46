// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of one letter: the vowel lock first, then repeats, then the
// places of the word that hold the letter. Pure: no screen, no sound.
#include "game/round_rules.h"

#include <cstddef>
#include <string>

namespace pelomir {

// Judges one letter without touching the round, then writes the result in as a second step.
// apply_judgement needs the judgement made from the same unchanged round, because it lowers
// letters_left by the number of positions found and does not check the verdict again.
LetterJudgement judge_letter(const RoundState& round, char letter) {
  LetterJudgement judgement;
  const int entered = round.letters_entered + 1;
  const bool vowel = vowels.find(letter) != std::string_view::npos;
  // With a lock of 4, entries 1 to 4 refuse a vowel and the fifth is judged normally. Repeats
  // count as entries too.
  if (vowel && entered <= round.vowel_lock) {
    judgement.verdict = LetterVerdict::RefusedVowel;
  } else if (round.used_letters.find(letter) != std::string::npos) {
    judgement.verdict = LetterVerdict::Repeat;
    return judgement;
  } else {
    int left = round.letters_left;
    for (int i = 1; i <= round.word_length; ++i) {
      if (round.hidden_word[static_cast<std::size_t>(i - 1)] != letter) {
        continue;
      }
      judgement.positions.push_back(i);
      --left;
      if (left == 0) {
        judgement.won = true;
        break;
      }
    }
    if (!judgement.positions.empty()) {
      judgement.verdict = LetterVerdict::Hit;
      return judgement;
    }
    judgement.verdict = LetterVerdict::Miss;
  }
  // Reached only by a refused vowel or a miss: with 7 mistakes already made, 7 + 1 reaches 8 and
  // loses.
  judgement.lost = round.mistakes + 1 >= losing_mistakes;
  return judgement;
}

void apply_judgement(RoundState& round, char letter,
                     const LetterJudgement& judgement) {
  ++round.letters_entered;
  switch (judgement.verdict) {
    // The vowel stays out of used_letters, so it can be tried again later.
    case LetterVerdict::RefusedVowel:
      ++round.mistakes;
      break;
    case LetterVerdict::Repeat:
      break;
    case LetterVerdict::Hit:
      round.used_letters.push_back(letter);
      round.letters_left -= static_cast<int>(judgement.positions.size());
      break;
    case LetterVerdict::Miss:
      round.used_letters.push_back(letter);
      ++round.mistakes;
      break;
  }
}

}  // namespace pelomir
