// SPDX-License-Identifier: GPL-2.0-or-later
// The sentences on their way to the speech service: which cut short the
// one before, and which a cutting one drops unsaid.
#include "speech/speech_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

// Each case queues all its sentences first and takes them only afterwards, so nothing has been
// handed over when a cutting one arrives. With a (cuts), b and c (cuts) added in turn, c drops
// both a and b, and only "!c" comes out.
TEST(SpeechQueue, CuttingSentenceDropsTheUnsaidOnesBeforeIt) {
  const struct {
    const char* what;
    std::vector<Utterance> added;
    std::vector<std::string> taken;  // "!" before a text that cuts
  } cases[] = {
      {"nothing", {}, {}},
      {"one after another",
       {{"a", true}, {"b", false}, {"c", false}},
       {"!a", "b", "c"}},
      {"a new key before the service had it all",
       {{"a", true}, {"b", false}, {"c", true}},
       {"!c"}},
      {"what follows the cutting one stays",
       {{"a", true}, {"b", true}, {"c", false}},
       {"!b", "c"}},
  };
  for (const auto& c : cases) {
    SpeechQueue queue;
    for (const Utterance& utterance : c.added) {
      queue.add(utterance);
    }
    std::vector<std::string> taken;
    // An empty queue gives an empty optional, which ends the loop. The "!" folds the cut flag into
    // the text, so one comparison checks order, content and flag together.
    while (const std::optional<Utterance> next = queue.take()) {
      taken.push_back((next->cut ? "!" : "") + next->text);
    }
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_TRUE(queue.empty()) << c.what;
  }
}

// The first argument of utterance_of is the event just before, or nullptr when there is none. The
// choice to cut rests on that pair: the same round start cuts after a round's end but not after an
// own word was entered.
TEST(SpeechQueue, SentencesThatFollowAtOnceDoNotCut) {
  const RoundEvent round = RoundStarted{3, "___", 2, 1, 1};
  const RoundEvent letter = LetterJudged{"T", LetterResult::hit, {3}, "KRT", 0};
  const RoundEvent end = RoundEnded{RoundOutcome::won, "KRT", 0};
  const RoundEvent own = OwnWordEntered{"KRT", OwnWordResult::present};

  EXPECT_TRUE(utterance_of(nullptr, round).cut);
  EXPECT_TRUE(utterance_of(&round, letter).cut);
  // The end of a round comes straight after the letter that decided it. If it cut, the queue would
  // drop the verdict on that letter before it was said.
  EXPECT_FALSE(utterance_of(&letter, end).cut);
  EXPECT_TRUE(utterance_of(&end, round).cut);
  EXPECT_FALSE(utterance_of(&own, round).cut);
  // In SSML, each letter said by its name.
  EXPECT_EQ(utterance_of(&letter, end).text,
            "<speak><s>Čestitke, beseda KRT je uganjena brez napake!</s> <s>Za "
            "nov krog pritisni katero koli tipko, za konec igre pa "
            "Esc.</s></speak>");
  EXPECT_EQ(utterance_of(&round, letter).text,
            "<speak><s><say-as interpret-as=\"characters\">T</say-as> je na "
            "tretjem mestu.</s> <s><say-as "
            "interpret-as=\"characters\">K</say-as>, <say-as "
            "interpret-as=\"characters\">R</say-as>, <say-as "
            "interpret-as=\"characters\">T</say-as>.</s></speak>");
}

}  // namespace
}  // namespace pelomir
