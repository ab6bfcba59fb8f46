// SPDX-License-Identifier: GPL-2.0-or-later
// One round from the word choice to its end, and the restart with an own
// word: the round is withdrawn for a word of two characters or fewer and
// otherwise played again on the typed word.
#include "game/round.h"

#include "game/game.h"
#include "game/guesses.h"
#include "game/own_word.h"
#include "game/word_file.h"
#include "services/random.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr std::size_t shortest_own_word = 3;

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

AddWordOutcome add_word_with_store(Game& game) {
  Machine& machine = game.system.machine;
  const WordFileChange change(machine, game.words.file_path);
  const AddWordOutcome outcome = add_word(game.words, game.round.hidden_word);
  if (outcome.kind == AddWordOutcome::Added) {
    keep_appended_word_file(machine, game.words.file_path);
  }
  return outcome;
}

// After F2 and the own word. False when the round is withdrawn: the word
// is too short, or has no letter to guess.
bool restart_with_own_word(Game& game) {
  RoundState& round = game.round;
  // Blanks alone would make a round that nobody can win.
  if (round.hidden_word.size() < shortest_own_word ||
      !is_drawable_word(round.hidden_word)) {
    --game.tally.rounds_played;
    return false;
  }
  add_played(game.played, round.hidden_word);
  const AddWordOutcome outcome = add_word_with_store(game);
  if (outcome.kind == AddWordOutcome::Present) {
    remove_last_played(game.played);
    round.word_index = outcome.index;
  }
  return true;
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
  if (!choose_word(game)) {
    return RoundEnd::NoWordLeft;
  }
  ++game.tally.rounds_played;
  game.reports.emplace_back();
  note_round(game);
  for (;;) {
    if (!build_round_screen(game)) {
      finish_report(game, RoundEnd::Refused);
      game.reports.back().mistakes = 0;
      return RoundEnd::Refused;
    }
    note_round(game);
    switch (play_guesses(game)) {
      case GuessOutcome::Won:
        finish_report(game, RoundEnd::Won);
        return RoundEnd::Won;
      case GuessOutcome::Lost:
        finish_report(game, RoundEnd::Lost);
        return RoundEnd::Lost;
      case GuessOutcome::OwnWordRequested:
        break;
    }
    enter_own_word(game);
    note_round(game);
    if (!restart_with_own_word(game)) {
      finish_report(game, RoundEnd::Withdrawn);
      return RoundEnd::Withdrawn;
    }
    note_round(game);
  }
}

}  // namespace pelomir
