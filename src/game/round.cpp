// SPDX-License-Identifier: GPL-2.0-or-later
// One round from the word choice (or the word given at start) to its end,
// and the restart with an own word: the round is withdrawn for a word of
// two characters or fewer and otherwise played again on the typed word.
#include "game/round.h"

#include <cstdio>
#include <utility>

#include "game/game.h"
#include "game/guesses.h"
#include "game/own_word.h"
#include "game/round_events.h"
#include "services/random.h"
#include "services/system.h"
#include "words/word_file.h"

namespace pelomir {
namespace {

bool can_be_drawn(const Game& game, int index) {
  const std::string& entry =
      game.words.entries[static_cast<std::size_t>(index)];
  return is_drawable_word(entry) && !was_played(game.played, entry);
}

// Without this look the draw below could go on for ever.
bool any_word_left(const Game& game) {
  for (int i = 1; i <= game.words.word_count; ++i) {
    if (can_be_drawn(game, i)) {
      return true;
    }
  }
  return false;
}

void finish_report(Game& game, RoundEnd end) {
  note_round(game);
  game.reports.back().end = end;
}

// The machine's store is held and brought up to date for the change of
// the word file, and let go however the change ends (a failed write ends
// the program through an exception).
class WordFileChange {
 public:
  WordFileChange(Machine& machine, const std::string& path)
      : machine_(machine) {
    machine_.word_file_change_begins(path);
  }
  ~WordFileChange() { machine_.word_file_change_ended(); }
  WordFileChange(const WordFileChange&) = delete;
  WordFileChange& operator=(const WordFileChange&) = delete;

 private:
  Machine& machine_;
};

// A word the file does not keep is still played; the player reads why on
// standard error, once.
AddWordOutcome add_word_with_store(Game& game) {
  // A given list keeps its own words in the run alone.
  if (game.words.given_list) {
    return add_word(game.words, game.round.hidden_word);
  }
  Machine& machine = game.system.machine;
  const WordFileChange change(machine, game.words.file_path);
  AddWordOutcome outcome = add_word(game.words, game.round.hidden_word);
  if (outcome.kind == AddWordOutcome::Added &&
      outcome.not_kept == NotKept::kept &&
      !keep_appended_word_file(machine, game.words.file_path)) {
    outcome.not_kept = NotKept::storage_refused;
  }
  if (outcome.kind == AddWordOutcome::Added &&
      outcome.not_kept != NotKept::kept) {
    const std::string notice =
        not_kept_notice(game.words, game.round.hidden_word, outcome);
    std::fputs(notice.c_str(), stderr);
    std::fflush(stderr);
  }
  return outcome;
}

// After F2 and the own word: withdrawn when the word is too short, or has
// no letter to guess; otherwise what became of it in the word list, and
// in `why_not_kept` why the file does not hold it.
OwnWordResult restart_with_own_word(Game& game, NotKept& why_not_kept) {
  RoundState& round = game.round;
  // Blanks alone would make a round that nobody can win.
  if (round.hidden_word.size() < shortest_own_word ||
      !is_drawable_word(round.hidden_word)) {
    --game.tally.rounds_played;
    return OwnWordResult::withdrawn;
  }
  add_played(game.played, round.hidden_word);
  const AddWordOutcome outcome = add_word_with_store(game);
  if (outcome.kind == AddWordOutcome::Present) {
    remove_last_played(game.played);
    round.word_index = outcome.index;
  }
  switch (outcome.kind) {
    case AddWordOutcome::Present:
      return OwnWordResult::present;
    case AddWordOutcome::Full:
      return OwnWordResult::full;
    case AddWordOutcome::Added:
      break;
  }
  why_not_kept = outcome.not_kept;
  return outcome.not_kept == NotKept::kept ? OwnWordResult::added
                                           : OwnWordResult::not_kept;
}

void tell_round_started(Game& game) {
  if (!game.observer) {
    return;
  }
  const RoundState& round = game.round;
  tell(game,
       RoundStarted{round.letters_left, word_pattern(round.hidden_word, ""),
                    round.vowel_lock, game.words.word_count, round.word_index});
}

void tell_round_ended(Game& game, RoundOutcome outcome, int mistakes) {
  if (!game.observer) {
    return;
  }
  tell(game, RoundEnded{outcome, letter_code_to_utf8(game.round.hidden_word),
                        mistakes, !any_word_left(game)});
}

// The word given at start is played as an own word is: nothing is drawn,
// the list and the word file stay as they are, and the entry number is
// the word's own when the list holds it (0, shown as nothing, when not).
// It counts as given, so that no later draw gives it again.
void take_first_word(Game& game) {
  RoundState& round = game.round;
  round.hidden_word = std::move(*game.first_word);
  game.first_word.reset();
  round.word_index = 0;
  for (int i = 1; i <= game.words.word_count; ++i) {
    if (game.words.entries[static_cast<std::size_t>(i)] == round.hidden_word) {
      round.word_index = i;
      break;
    }
  }
  add_played(game.played, round.hidden_word);
}

}  // namespace

void note_round(Game& game) {
  if (game.reports.empty()) {
    return;
  }
  RoundReport& report = game.reports.back();
  report.word = game.round.hidden_word;
  report.word_index = game.round.word_index;
  report.mistakes = game.round.mistakes;
}

bool choose_word(Game& game) {
  if (!any_word_left(game)) {
    return false;
  }
  const int word_count = game.words.word_count;
  int index = 0;
  do {
    index = random_index(game.system, word_count);
  } while (!can_be_drawn(game, index));
  game.round.word_index = index;
  game.round.hidden_word = game.words.entries[static_cast<std::size_t>(index)];
  add_played(game.played, game.round.hidden_word);
  return true;
}

RoundEnd play_round(Game& game) {
  RoundState& round = game.round;
  round.used_letters.clear();
  if (game.first_word) {
    take_first_word(game);
  } else if (!choose_word(game)) {
    return RoundEnd::NoWordLeft;
  }
  ++game.tally.rounds_played;
  game.reports.emplace_back();
  note_round(game);
  for (;;) {
    if (!build_round_screen(game)) {
      finish_report(game, RoundEnd::Refused);
      game.reports.back().mistakes = 0;
      // Refused before the round's count of mistakes is reset: none of
      // them belong to it.
      tell_round_ended(game, RoundOutcome::refused, 0);
      return RoundEnd::Refused;
    }
    note_round(game);
    tell_round_started(game);
    switch (play_guesses(game)) {
      case GuessOutcome::Won:
        finish_report(game, RoundEnd::Won);
        tell_round_ended(game, RoundOutcome::won, round.mistakes);
        return RoundEnd::Won;
      case GuessOutcome::Lost:
        finish_report(game, RoundEnd::Lost);
        tell_round_ended(game, RoundOutcome::lost, round.mistakes);
        return RoundEnd::Lost;
      case GuessOutcome::OwnWordRequested:
        break;
    }
    tell(game, OwnWordOpened{});
    enter_own_word(game);
    note_round(game);
    NotKept why_not_kept = NotKept::kept;
    const OwnWordResult own_word = restart_with_own_word(game, why_not_kept);
    if (game.observer) {
      tell(game, OwnWordEntered{letter_code_to_utf8(round.hidden_word),
                                own_word, why_not_kept});
    }
    if (own_word == OwnWordResult::withdrawn) {
      finish_report(game, RoundEnd::Withdrawn);
      tell_round_ended(game, RoundOutcome::withdrawn, round.mistakes);
      return RoundEnd::Withdrawn;
    }
    note_round(game);
  }
}

}  // namespace pelomir
