// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events in Slovene words: one short sentence for each event,
// every count and place a word in the case the sentence needs, and every
// guessed letter marked, so that a voice says it by its name. Pure: the
// front ends say or show what these return.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/round_events.h"
#include "telling/number_words.h"

namespace pelomir {

// A sentence as it is said: words, and letters to be heard by their names
// (a "K" in "K je na drugem mestu." that a voice would otherwise join to
// the next word, "kje").
class Said {
 public:
  Said() = default;
  explicit Said(std::string words);

  Said& operator+=(std::string_view words);
  Said& operator+=(const Said& more);
  Said& letter(std::string_view letter);
  // A first part of words starts with a capital ("Prazno, A").
  Said& capitalise();

  // The letters as themselves: "K je na drugem mestu."
  std::string text() const;
  // For a voice that reads plain text, the page's screen reader: each
  // letter by its Slovene name ("Ka je na drugem mestu.").
  std::string heard() const;
  // For speech-dispatcher's SSML mode: the text escaped, each letter in a
  // <say-as interpret-as="characters">, each sentence in an <s>, the
  // whole in <speak>.
  std::string ssml() const;

  bool operator==(const Said& other) const;

 private:
  struct Part {
    std::string text;
    bool letter = false;
    bool operator==(const Part& other) const = default;
  };
  std::vector<Part> parts_;
};

// A letter's Slovene name: "á", "be", "ce", "čé", … "že"; Q W X Y by their
// borrowed names; anything else as itself. The names of A, O, Č and J
// carry the accent that marks them stressed, so that a voice does not
// read them as the words "a", "o", "če" and "je".
std::string letter_name(std::string_view letter);

// The number with the noun in its form after it, all in the nominative:
// counted(3, "črka", "črki", "črke", "črk") is "tri črke".
std::string counted(int count, std::string_view one, std::string_view two,
                    std::string_view few, std::string_view many);

// A pattern read out letter by letter: "prazno" for a hidden letter,
// "presledek" for a blank, the letters marked ("K, prazno").
Said read_pattern(std::string_view pattern);

// A rate as a sentence says it: the decimal comma, no trailing zero
// (12,5 where the screen has 12.50).
std::string percent_in_words(double percent);

// The one line a player shares at a class's list game's statistics: the
// list's title, the words guessed of the words played, and the rate.
std::string list_result_line(std::string_view title,
                             const StatisticsShown& shown);

Said said_of(const RoundEvent& event);
// The text of said_of(event).
std::string sentence_of(const RoundEvent& event);

// What a round's end says, without the interlude's keys after it.
Said round_result(const RoundEnded& end);
// The keys of the interlude after `end`: a key for the next round, Esc for
// the end of the game; any key for the end when no word is left.
std::string_view interlude_sentence(const RoundEnded& end);

// Whether `next` comes at once after `before`, with no key of the player
// between them (a round's end after its last letter, the round on an own
// word after its entry): a speaker lets it follow instead of cutting the
// one before short.
bool follows_at_once(const RoundEvent& before, const RoundEvent& next);

}  // namespace pelomir
