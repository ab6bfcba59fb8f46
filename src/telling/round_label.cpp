// SPDX-License-Identifier: GPL-2.0-or-later
// The screen in words. A round's label is what a player who looks sees at
// once: the word's places, the mistakes and the letters already tried;
// the end of a round and the statistics say what their screens say.
#include "telling/round_label.h"

#include <algorithm>
#include <string>
#include <variant>

#include "game/round_rules.h"
#include "telling/round_sentences.h"

namespace pelomir {
namespace {

struct Fold {
  RoundView& view;

  void operator()(const RoundStarted& round) const {
    view = RoundView{};
    view.phase = RoundView::Phase::round;
    view.length = round.length;
    view.pattern = round.pattern;
  }
  void operator()(const LetterJudged& letter) const {
    view.pattern = letter.pattern;
    view.mistakes = letter.mistakes;
    const bool counted_letter = letter.result == LetterResult::hit ||
                                letter.result == LetterResult::miss;
    if (counted_letter && std::find(view.tried.begin(), view.tried.end(),
                                    letter.letter) == view.tried.end()) {
      view.tried.push_back(letter.letter);
    }
  }
  // The entry of an own word changes nothing the label tells: the round
  // on the word, or its end, follows at once.
  void operator()(const OwnWordEntered&) const {}
  void operator()(const RoundEnded& end) const {
    view.phase = RoundView::Phase::ended;
    view.end = end;
    view.mistakes = end.mistakes;
  }
  void operator()(const StatisticsShown& shown) const {
    view.phase = RoundView::Phase::statistics;
    view.statistics = shown;
  }
};

std::string mistakes_of_all(int mistakes) {
  return counted(mistakes, "napaka", "napaki", "napake", "napak") + " od " +
         std::to_string(losing_mistakes) + ".";
}

std::string tried_letters(const RoundView& view) {
  if (view.tried.empty()) {
    return "Nobena črka še ni izbrana.";
  }
  std::string text = "Izbrane črke: ";
  for (std::size_t i = 0; i < view.tried.size(); ++i) {
    text += (i == 0 ? "" : ", ") + view.tried[i];
  }
  return text + ".";
}

std::string round_label(const RoundView& view) {
  return "Beseda, " + counted(view.length, "črka", "črki", "črke", "črk") +
         ": " + read_pattern(view.pattern) + ". " +
         mistakes_of_all(view.mistakes) + " " + tried_letters(view);
}

std::string end_label(const RoundView& view) {
  const std::string said = sentence_of(view.end);
  switch (view.end.outcome) {
    case RoundOutcome::won:
      return "Konec kroga. " + said + " " + tried_letters(view);
    case RoundOutcome::lost:
      return "Konec kroga. " + said + " " + mistakes_of_all(view.mistakes) +
             " " + tried_letters(view);
    case RoundOutcome::refused:
    case RoundOutcome::withdrawn:
      break;
  }
  return "Konec kroga. " + said;
}

}  // namespace

RoundView view_after(RoundView view, const RoundEvent& event) {
  std::visit(Fold{view}, event);
  return view;
}

std::string label_of(const RoundView& view) {
  switch (view.phase) {
    case RoundView::Phase::empty:
      return "Zaslon igre je prazen.";
    case RoundView::Phase::round:
      return round_label(view);
    case RoundView::Phase::ended:
      return end_label(view);
    case RoundView::Phase::statistics:
      break;
  }
  return "Konec igre. " + sentence_of(view.statistics);
}

}  // namespace pelomir
