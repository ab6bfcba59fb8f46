// SPDX-License-Identifier: GPL-2.0-or-later
// The screen in words: the label after each run of the round's events,
// from the empty screen through letters of every kind, each end of a
// round, a round on an own word and the statistics.
#include "telling/round_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

// `length` counts letters, not characters of the pattern: the phrase "__ ___" goes with 5, since
// its space is no letter. The last three values are the same for every round here, and no expected
// label mentions them.
RoundEvent round_of(int length, const char* pattern) {
  return RoundStarted{length, pattern, 2, 200, 17};
}
// The positions stay empty because the label shows where a letter stands through the pattern.
// `mistakes` is the total after this letter, not an increment.
RoundEvent letter_of(const char* letter, LetterResult result,
                     const char* pattern, int mistakes) {
  return LetterJudged{letter, result, {}, pattern, mistakes};
}
// A hit adds no mistake, so the caller repeats the total reached so far: after one miss, the hit
// on K still passes 1.
RoundEvent hit(const char* letter, const char* pattern, int mistakes) {
  return letter_of(letter, LetterResult::hit, pattern, mistakes);
}
// The pattern is the one already on the screen, and `mistakes` already includes this miss.
RoundEvent miss(const char* letter, const char* pattern, int mistakes) {
  return letter_of(letter, LetterResult::miss, pattern, mistakes);
}

// Folds the events into one view, oldest first, and returns the written form of its label, with
// letters as letters rather than names. An empty list gives the label of a view no event has
// touched, "Zaslon igre je prazen."
std::string label_after(const std::vector<RoundEvent>& events) {
  RoundView view;
  for (const RoundEvent& event : events) {
    // `view_after` hands back the next view, so the result must be stored for the letters tried to
    // carry over to the next event.
    view = view_after(view, event);
  }
  return label_of(view).text();
}

// The letters come from the whole run of events, the pattern and the mistakes from the latest. In
// the repeat row the letters K, K, A, Š leave "K, Š": the repeat is not listed twice, and the
// refused A only raises the total, to two with Š. The list outlives a won or lost round and is
// cleared when the next round starts. A withdrawn round shows neither letters nor mistakes, even
// after a miss.
TEST(RoundLabel, TellsTheScreenAfterTheEvents) {
  const struct {
    const char* what;
    // Each row starts again from an empty view, so it must hold every event its label depends on.
    std::vector<RoundEvent> events;
    const char* label;
  } cases[] = {
      {"no game", {}, "Zaslon igre je prazen."},
      {"a fresh round",
       {round_of(3, "___")},
       "Beseda, tri črke: prazno, prazno, prazno. Nič napak od osmih. Nobena "
       "črka še ni izbrana."},
      {"a phrase",
       {round_of(5, "__ ___")},
       "Beseda, pet črk: prazno, prazno, presledek, prazno, prazno, prazno. "
       "Nič napak od osmih. Nobena črka še ni izbrana."},
      {"a hit and a miss, in the order tried",
       {round_of(3, "___"), miss("B", "___", 1), hit("K", "K__", 1)},
       "Beseda, tri črke: K, prazno, prazno. Ena napaka od osmih. Izbrane "
       "črke: B, K."},
      {"a repeat and a refused vowel add no letter, the vowel a mistake",
       {round_of(3, "___"), hit("K", "K__", 0),
        letter_of("K", LetterResult::repeat, "K__", 0),
        letter_of("A", LetterResult::vowel_refused, "K__", 1),
        miss("Š", "K__", 2)},
       "Beseda, tri črke: K, prazno, prazno. Dve napaki od osmih. Izbrane "
       "črke: K, Š."},
      {"a won round",
       {round_of(3, "___"), miss("B", "___", 1), hit("K", "K__", 1),
        hit("R", "KR_", 1), hit("T", "KRT", 1),
        RoundEnded{RoundOutcome::won, "KRT", 1}},
       "Konec kroga. Čestitke, beseda KRT je uganjena z eno samo napako! "
       "Izbrane črke: B, K, R, T. Za nov krog pritisni katero koli tipko, za "
       "konec igre pa Esc."},
      {"a lost round",
       {round_of(4, "____"), miss("B", "____", 7), miss("C", "____", 8),
        RoundEnded{RoundOutcome::lost, "MIZA", 8}},
       "Konec kroga. Beseda je bila MIZA. Osem napak od osmih. Izbrane "
       "črke: B, C. Za nov krog pritisni katero koli tipko, za konec igre pa "
       "Esc."},
      {"a word too long for the screen",
       {RoundEnded{RoundOutcome::refused, "ABC", 0}},
       "Konec kroga. Beseda je predolga za zaslon, zato je krog končan. Za "
       "nov krog pritisni katero koli tipko, za konec igre pa Esc."},
      {"an own word too short",
       {round_of(3, "___"), miss("B", "___", 1), OwnWordOpened{},
        OwnWordEntered{"AB", OwnWordResult::withdrawn},
        RoundEnded{RoundOutcome::withdrawn, "AB", 1}},
       "Konec kroga. Krog ne šteje. Za nov krog pritisni katero koli tipko, "
       "za konec igre pa Esc."},
      {"the round on an own word starts clean",
       {round_of(3, "___"), miss("B", "___", 1), hit("K", "K__", 1),
        OwnWordEntered{"ŽIČNICA", OwnWordResult::added},
        round_of(7, "_______")},
       "Beseda, sedem črk: prazno, prazno, prazno, prazno, prazno, prazno, "
       "prazno. Nič napak od osmih. Nobena črka še ni izbrana."},
      {"the next round forgets the last one's letters",
       {round_of(3, "___"), hit("K", "K__", 0),
        RoundEnded{RoundOutcome::won, "KRT", 0}, round_of(2, "__")},
       "Beseda, dve črki: prazno, prazno. Nič napak od osmih. Nobena črka še "
       "ni izbrana."},
      {"the statistics",
       {round_of(3, "___"), RoundEnded{RoundOutcome::won, "KRT", 0},
        StatisticsShown{4, 3, 75.0}},
       "Konec igre. Uganjenih besed: tri od štirih. Uspešnost: "
       "petinsedemdeset odstotkov."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(label_after(c.events), c.label) << c.what;
  }
}

// The same label in its spoken form: V becomes "ve" and K becomes "ka", in the order tried. The
// names stay in lower case because none of them opens a sentence here.
TEST(RoundLabel, LettersTriedAreHeardByName) {
  RoundView view;
  // The braced list works in the loop because both kinds of helper return `RoundEvent`; events of
  // different types written out directly would not deduce to one element type.
  for (const RoundEvent& event :
       {round_of(3, "___"), miss("V", "___", 1), hit("K", "K__", 1)}) {
    // The fold is repeated here because `label_after` returns only the written text, not the label
    // itself.
    view = view_after(view, event);
  }
  EXPECT_EQ(label_of(view).heard(),
            "Beseda, tri črke: ka, prazno, prazno. Ena napaka od osmih. "
            "Izbrane črke: ve, ka.");
}

}  // namespace
}  // namespace pelomir
