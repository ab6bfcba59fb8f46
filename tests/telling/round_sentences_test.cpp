// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events in Slovene words: the four forms after a number, the
// pattern read letter by letter, every form of every sentence, and which
// sentence follows the one before at once.
#include "telling/round_sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

TEST(RoundSentences, PluralFormFollowsTheLastTwoDigits) {
  const struct {
    int count;
    PluralForm form;
  } cases[] = {
      {0, PluralForm::many},   {1, PluralForm::one},
      {2, PluralForm::two},    {3, PluralForm::few},
      {4, PluralForm::few},    {5, PluralForm::many},
      {8, PluralForm::many},   {11, PluralForm::many},
      {12, PluralForm::many},  {13, PluralForm::many},
      {14, PluralForm::many},  {21, PluralForm::many},
      {22, PluralForm::many},  {100, PluralForm::many},
      {101, PluralForm::one},  {102, PluralForm::two},
      {103, PluralForm::few},  {104, PluralForm::few},
      {105, PluralForm::many}, {111, PluralForm::many},
      {112, PluralForm::many}, {201, PluralForm::one},
      {1002, PluralForm::two}, {3000, PluralForm::many},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plural_form(c.count), c.form) << c.count;
  }
}

TEST(RoundSentences, CountedNounsTakeTheirForm) {
  const struct {
    int count;
    const char* letters;
    const char* mistakes;
  } cases[] = {
      {1, "1 črka", "1 napaka"},       {2, "2 črki", "2 napaki"},
      {3, "3 črke", "3 napake"},       {4, "4 črke", "4 napake"},
      {5, "5 črk", "5 napak"},         {8, "8 črk", "8 napak"},
      {101, "101 črka", "101 napaka"}, {102, "102 črki", "102 napaki"},
      {111, "111 črk", "111 napak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(counted(c.count, "črka", "črki", "črke", "črk"), c.letters);
    EXPECT_EQ(counted(c.count, "napaka", "napaki", "napake", "napak"),
              c.mistakes);
  }
}

TEST(RoundSentences, PatternIsReadLetterByLetter) {
  const struct {
    const char* pattern;
    const char* reading;
  } cases[] = {
      {"", ""},
      {"___", "prazno, prazno, prazno"},
      {"K__", "K, prazno, prazno"},
      {"____A ___A",
       "prazno, prazno, prazno, prazno, A, presledek, prazno, prazno, "
       "prazno, A"},
      {"Č_ŠŽ", "Č, prazno, Š, Ž"},
      {" A-", "presledek, A, -"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_pattern(c.pattern), c.reading) << c.pattern;
  }
}

RoundEvent round_of(int length, const char* pattern, int vowel_lock) {
  return RoundStarted{length, pattern, vowel_lock, 200, 17};
}
RoundEvent letter_of(const char* letter, LetterResult result,
                     std::vector<int> positions, const char* pattern,
                     int mistakes) {
  return LetterJudged{letter, result, std::move(positions), pattern, mistakes};
}
RoundEvent won(const char* word, int mistakes) {
  return RoundEnded{RoundOutcome::won, word, mistakes};
}

TEST(RoundSentences, EverySentenceOfARound) {
  const struct {
    RoundEvent event;
    const char* sentence;
  } cases[] = {
      // A round starts: the letters, the pattern, the vowel lock.
      {round_of(3, "___", 2),
       "Nova beseda, 3 črke: prazno, prazno, prazno. Prvi 2 črki ne smeta "
       "biti samoglasnika."},
      {round_of(1, "_", 0),
       "Nova beseda, 1 črka: prazno. Samoglasniki so dovoljeni."},
      {round_of(2, "__", 1),
       "Nova beseda, 2 črki: prazno, prazno. Prva črka ne sme biti "
       "samoglasnik."},
      {round_of(4, "____", 3),
       "Nova beseda, 4 črke: prazno, prazno, prazno, prazno. Prve 3 črke ne "
       "smejo biti samoglasniki."},
      {round_of(9, "_____ ____", 4),
       "Nova beseda, 9 črk: prazno, prazno, prazno, prazno, prazno, "
       "presledek, prazno, prazno, prazno, prazno. Prve 4 črke ne smejo biti "
       "samoglasniki."},
      {round_of(5, "_____", 5),
       "Nova beseda, 5 črk: prazno, prazno, prazno, prazno, prazno. Prvih 5 "
       "črk ne sme biti samoglasnikov."},
      // Letters: a hit in one, two and three places, a miss, a repeat, a
      // refused vowel.
      {letter_of("K", LetterResult::hit, {1}, "K__", 0),
       "K je na 1. mestu. K, prazno, prazno."},
      {letter_of("A", LetterResult::hit, {5, 10}, "____A ___A", 0),
       "A je na 5. in 10. mestu. Prazno, prazno, prazno, prazno, A, "
       "presledek, prazno, prazno, prazno, A."},
      {letter_of("Č", LetterResult::hit, {1, 3, 5}, "Č_Č_Č", 2),
       "Č je na 1., 3. in 5. mestu. Č, prazno, Č, prazno, Č."},
      {letter_of("B", LetterResult::miss, {}, "K__", 1),
       "Črke B ni. 1 napaka od 8."},
      {letter_of("Š", LetterResult::miss, {}, "K__", 2),
       "Črke Š ni. 2 napaki od 8."},
      {letter_of("D", LetterResult::miss, {}, "K__", 4),
       "Črke D ni. 4 napake od 8."},
      {letter_of("Q", LetterResult::miss, {}, "K__", 8),
       "Črke Q ni. 8 napak od 8."},
      {letter_of("K", LetterResult::repeat, {}, "K__", 0),
       "Črka K je že izbrana."},
      {letter_of("A", LetterResult::vowel_refused, {}, "___", 1),
       "Samoglasniki niso še dovoljeni! Črka A šteje za napako. 1 napaka od "
       "8."},
      {letter_of("E", LetterResult::vowel_refused, {}, "___", 3),
       "Samoglasniki niso še dovoljeni! Črka E šteje za napako. 3 napake od "
       "8."},
      // The own word, which is never said aloud.
      {OwnWordEntered{"ŽIČNICA", OwnWordResult::added},
       "Vpisana beseda je dodana na seznam."},
      {OwnWordEntered{"MIZA", OwnWordResult::present},
       "Vpisana beseda je že na seznamu."},
      {OwnWordEntered{"NOVA", OwnWordResult::full},
       "Seznam besed je poln, zato vpisana beseda ni shranjena."},
      {OwnWordEntered{"AB", OwnWordResult::withdrawn},
       "Vpisana beseda je prekratka."},
      {OwnWordEntered{"", OwnWordResult::withdrawn},
       "Nobena beseda ni vpisana."},
      {OwnWordEntered{"   ", OwnWordResult::withdrawn},
       "Vpisana beseda nima nobene črke."},
      // The end of a round: each result line of a win, the lost word.
      {won("KRT", 0), "Čestitam, uganil si besedo KRT brez napake!"},
      {won("KRT", 1), "Čestitam, uganil si besedo KRT z eno samo napako!"},
      {won("ŽIČNICA", 2), "Čestitam, uganil si besedo ŽIČNICA z 2 napakama!"},
      {won("KRT", 3), "Čestitam, uganil si besedo KRT s 3 napakami!"},
      {won("PITNA VODA", 5),
       "Čestitam, uganil si besedo PITNA VODA s 5 napakami!"},
      {won("KRT", 7), "Čestitam, uganil si besedo KRT s 7 napakami!"},
      {RoundEnded{RoundOutcome::lost, "MIZA", 8}, "Nisi uganil besede MIZA."},
      {RoundEnded{RoundOutcome::refused,
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", 0},
       "Beseda je predolga za zaslon, zato je krog končan."},
      {RoundEnded{RoundOutcome::withdrawn, "AB", 0}, "Krog ne šteje."},
      // The statistics, with the screen's rounding and a decimal comma.
      {StatisticsShown{1, 1, 100.0},
       "Uganil si 1 od 1 besede. To je 100 % "
       "uspeh."},
      {StatisticsShown{2, 0, 0.0}, "Uganil si 0 od 2 besed. To je 0 % uspeh."},
      {StatisticsShown{4, 3, 75.0},
       "Uganil si 3 od 4 besed. To je 75 % "
       "uspeh."},
      {StatisticsShown{3, 1, 33.33},
       "Uganil si 1 od 3 besed. To je 33,33 % "
       "uspeh."},
      {StatisticsShown{3, 2, 66.67},
       "Uganil si 2 od 3 besed. To je 66,67 % "
       "uspeh."},
      {StatisticsShown{8, 1, 12.5},
       "Uganil si 1 od 8 besed. To je 12,5 % "
       "uspeh."},
      {StatisticsShown{18, 1, 5.56},
       "Uganil si 1 od 18 besed. To je 5,56 % "
       "uspeh."},
      {StatisticsShown{101, 1, 0.99},
       "Uganil si 1 od 101 besede. To je 0,99 "
       "% uspeh."},
      {StatisticsShown{20, 1, 5.0},
       "Uganil si 1 od 20 besed. To je 5 % "
       "uspeh."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sentence_of(c.event), c.sentence);
  }
}

TEST(RoundSentences, WhatFollowsTheSentenceBeforeAtOnce) {
  const RoundEvent round = round_of(3, "___", 2);
  const RoundEvent letter = letter_of("K", LetterResult::hit, {1}, "K__", 0);
  const RoundEvent own = OwnWordEntered{"KRT", OwnWordResult::added};
  const RoundEvent end = won("KRT", 0);
  const RoundEvent refused = RoundEnded{RoundOutcome::refused, "X", 0};
  const RoundEvent statistics = StatisticsShown{1, 1, 100.0};
  const struct {
    const char* what;
    const RoundEvent& before;
    const RoundEvent& next;
    bool follows;
  } cases[] = {
      {"the end after the last letter", letter, end, true},
      {"the end after a withdrawn own word", own, end, true},
      {"the new round on an own word", own, round, true},
      {"an own word too long for the screen", own, refused, true},
      {"the next letter", letter, letter, false},
      {"the first letter of a round", round, letter, false},
      {"a round after the interlude", end, round, false},
      {"a word refused after the interlude", end, refused, false},
      {"the statistics after Esc", end, statistics, false},
      {"the statistics after Esc at the prompt", letter, statistics, false},
      {"an own word after F2", round, own, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(follows_at_once(c.before, c.next), c.follows) << c.what;
  }
}

TEST(RoundSentences, TheResultLineNamesTheListTheWordsAndTheRate) {
  EXPECT_EQ(list_result_line("\xC5\xBDivali", StatisticsShown{8, 5, 62.5}),
            "Seznam \xC2\xBB\xC5\xBDivali\xC2\xAB: uganjene besede 5 od 8, "
            "uspeh 62,5 %.");
  EXPECT_EQ(
      list_result_line("Sadje", StatisticsShown{3, 1, 33.33}),
      "Seznam \xC2\xBBSadje\xC2\xAB: uganjene besede 1 od 3, uspeh 33,33 %.");
}

}  // namespace
}  // namespace pelomir
