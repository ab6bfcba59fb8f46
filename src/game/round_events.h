// SPDX-License-Identifier: GPL-2.0-or-later
// What happens in a round, told as events to whoever listens: a front end
// passes in one observer (none by default) and carries the events where its
// player is. Texts are UTF-8 capitals, with Č Š Ž as themselves.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "words/not_kept.h"

namespace pelomir {

// A round starts, or starts again on an own word.
struct RoundStarted {
  int length = 0;       // letters to guess (the blanks of a phrase not counted)
  std::string pattern;  // "_" for each hidden letter, blanks kept
  int vowel_lock = 0;   // how many first letters may not be vowels
  int word_count = 0;
  int word_index = 0;
};

enum class LetterResult { hit, miss, repeat, vowel_refused };

struct LetterJudged {
  std::string letter;
  LetterResult result = LetterResult::miss;
  std::vector<int> positions;  // 1 = the first character; only for a hit
  std::string pattern;         // after the letter
  int mistakes = 0;
  // This letter was the last of those that may not be vowels, and the
  // round goes on: the prompt now says LAHKO VSE!
  bool vowels_allowed = false;
};

// F2 opened the own-word entry in the middle of a round.
struct OwnWordOpened {};

// not_kept: added to the run's list and played, but the word file could
// not take it.
enum class OwnWordResult { added, present, full, withdrawn, not_kept };

// The own-word entry ended and the round decided what to do with it.
struct OwnWordEntered {
  std::string text;
  OwnWordResult result = OwnWordResult::added;
  NotKept why_not_kept = NotKept::kept;  // for not_kept
};

enum class RoundOutcome { won, lost, refused, withdrawn };

struct RoundEnded {
  RoundOutcome outcome = RoundOutcome::won;
  std::string word;
  int mistakes = 0;
  // No word is left to draw: the interlude's key ends the game.
  bool no_word_left = false;
};

// What the end screen shows; percent rounded as the screen rounds it.
struct StatisticsShown {
  int rounds_played = 0;
  int words_guessed = 0;
  double percent = 0.0;
};

using RoundEvent = std::variant<RoundStarted, LetterJudged, OwnWordOpened,
                                OwnWordEntered, RoundEnded, StatisticsShown>;

// Called on the game's thread, at the moment the event happens; it must
// not throw into the game.
using RoundObserver = std::function<void(const RoundEvent&)>;

// The event's name in reports: round, letter, own_word_entry, own_word,
// round_end, statistics.
std::string_view event_type(const RoundEvent& event);
std::string_view result_name(LetterResult result);
std::string_view result_name(OwnWordResult result);
std::string_view round_outcome_name(RoundOutcome outcome);

// A text in the letter code as the player reads it: UTF-8 capitals, the
// letter code's c s z as Č Š Ž.
std::string letter_code_to_utf8(std::string_view text);

// The hidden word with every letter not in `revealed` as "_" and its
// blanks kept, in UTF-8 capitals.
std::string word_pattern(std::string_view hidden_word,
                         std::string_view revealed);

// The rate the end screen shows for these counts (rounds_played > 0):
// a whole number, or rounded to two decimals as its mask rounds.
StatisticsShown statistics_of(int rounds_played, int words_guessed);

}  // namespace pelomir
