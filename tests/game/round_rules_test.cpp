// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of one letter without a screen: the vowel lock and its
// boundary, repeats of right and wrong letters, hits with their places in
// short words, phrases and caron words, and the win and the loss.
#include "game/round_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace pelomir {
namespace {

struct LetterCase {
  std::string name;
  std::string hidden_word;
  std::string used_letters;
  int letters_entered;
  int vowel_lock;
  int mistakes;
  char letter;
  LetterVerdict verdict;
  std::vector<int> positions;
  bool won;
  bool lost;
};

void PrintTo(const LetterCase& c, std::ostream* os) {
  *os << c.name;
}

// The round as the guess loop leaves it after `used_letters`: every place
// holding one of them is revealed, blanks are never hidden.
RoundState round_of(const LetterCase& c) {
  RoundState round;
  round.hidden_word = c.hidden_word;
  round.word_length = static_cast<int>(c.hidden_word.size());
  round.letters_left = static_cast<int>(std::count_if(
      c.hidden_word.begin(), c.hidden_word.end(), [&](char letter) {
        return letter != ' ' &&
               c.used_letters.find(letter) == std::string::npos;
      }));
  round.used_letters = c.used_letters;
  round.letters_entered = c.letters_entered;
  round.vowel_lock = c.vowel_lock;
  round.mistakes = c.mistakes;
  return round;
}

class JudgeLetter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(JudgeLetter, GivesTheVerdictPlacesAndEnd) {
  const LetterCase& c = GetParam();
  const RoundState before = round_of(c);
  const LetterJudgement judgement = judge_letter(before, c.letter);
  EXPECT_EQ(judgement.verdict, c.verdict);
  EXPECT_EQ(judgement.positions, c.positions);
  EXPECT_EQ(judgement.won, c.won);
  EXPECT_EQ(judgement.lost, c.lost);

  RoundState after = before;
  apply_judgement(after, c.letter, judgement);
  EXPECT_EQ(after.letters_entered, before.letters_entered + 1);
  const bool mistake = c.verdict == LetterVerdict::RefusedVowel ||
                       c.verdict == LetterVerdict::Miss;
  EXPECT_EQ(after.mistakes, before.mistakes + (mistake ? 1 : 0));
  const bool new_letter =
      c.verdict == LetterVerdict::Hit || c.verdict == LetterVerdict::Miss;
  EXPECT_EQ(after.used_letters,
            before.used_letters + (new_letter ? std::string(1, c.letter) : ""));
  EXPECT_EQ(after.letters_left,
            before.letters_left - static_cast<int>(c.positions.size()));
  EXPECT_EQ(after.letters_left == 0, c.won);
  EXPECT_EQ(after.hidden_word, before.hidden_word);
}

using V = LetterVerdict;
const LetterCase letter_cases[] = {
    // The vowel lock: refused as letters 1 to vowel_lock, judged after.
    {"VowelAsFirstLetter",
     "KOZA",
     "",
     0,
     3,
     0,
     'O',
     V::RefusedVowel,
     {},
     false,
     false},
    {"VowelAsLastLockedLetter",
     "KOZOLEC",
     "KZL",
     3,
     4,
     0,
     'O',
     V::RefusedVowel,
     {},
     false,
     false},
    {"VowelRightAfterTheLock",
     "KOZOLEC",
     "KZLC",
     4,
     4,
     0,
     'O',
     V::Hit,
     {2, 4},
     false,
     false},
    {"RefusedVowelIsRefusedAgain",
     "KOZA",
     "",
     1,
     3,
     1,
     'A',
     V::RefusedVowel,
     {},
     false,
     false},
    {"ConsonantDuringTheLock",
     "KOZA",
     "",
     0,
     3,
     0,
     'Z',
     V::Hit,
     {3},
     false,
     false},
    {"OneLetterWordTakesItsVowel",
     "A",
     "",
     0,
     0,
     0,
     'A',
     V::Hit,
     {1},
     true,
     false},
    {"TwoLetterWordLocksOnlyTheFirst",
     "AB",
     "",
     1,
     1,
     1,
     'A',
     V::Hit,
     {1},
     false,
     false},
    {"RefusedVowelAsEighthMistakeLoses",
     "KRTA",
     "",
     2,
     3,
     7,
     'A',
     V::RefusedVowel,
     {},
     false,
     true},
    // Repeats cost nothing, whether the letter was right or wrong.
    {"RepeatOfARightLetter",
     "KRT",
     "K",
     1,
     2,
     0,
     'K',
     V::Repeat,
     {},
     false,
     false},
    {"RepeatOfAWrongLetter",
     "KRT",
     "B",
     1,
     2,
     7,
     'B',
     V::Repeat,
     {},
     false,
     false},
    {"VowelUsedAfterTheLockRepeats",
     "KOZA",
     "KZA",
     3,
     3,
     0,
     'A',
     V::Repeat,
     {},
     false,
     false},
    // Hits fill every place at once; blanks are never hidden.
    {"ThreePlacesAtOnce",
     "ANANAS",
     "NS",
     4,
     4,
     0,
     'A',
     V::Hit,
     {1, 3, 5},
     true,
     false},
    {"LastLetterOfAPhraseWins",
     "PITNA VODA",
     "PITNVD",
     6,
     4,
     1,
     'O',
     V::Hit,
     {8},
     false,
     false},
    {"PhraseWonByItsLastLetter",
     "PITNA VODA",
     "PITNVDO",
     7,
     4,
     1,
     'A',
     V::Hit,
     {5, 10},
     true,
     false},
    {"WinWithSevenMistakes",
     "KRT",
     "KR",
     9,
     2,
     7,
     'T',
     V::Hit,
     {3},
     true,
     false},
    // The caron letters are letters of their own.
    {"CaronLetterFindsOnlyItself",
     "cRC",
     "",
     0,
     2,
     0,
     'c',
     V::Hit,
     {1},
     false,
     false},
    {"PlainLetterFindsOnlyItself",
     "cRC",
     "c",
     1,
     2,
     0,
     'C',
     V::Hit,
     {3},
     false,
     false},
    {"CaronLetterMisses", "CRT", "", 0, 2, 0, 's', V::Miss, {}, false, false},
    // Misses count up to the loss.
    {"MissBeforeTheLoss", "KRT", "BD", 2, 2, 6, 'F', V::Miss, {}, false, false},
    {"EighthMistakeLoses",
     "KRT",
     "BDFGHJL",
     7,
     2,
     7,
     'M',
     V::Miss,
     {},
     false,
     true},
    {"SignMisses", "KRT", "", 0, 2, 0, '!', V::Miss, {}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, JudgeLetter, ::testing::ValuesIn(letter_cases),
                         [](const ::testing::TestParamInfo<LetterCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace pelomir
