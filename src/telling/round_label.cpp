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
  void operator()(const OwnWordOpened&) const {}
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

// "Dve napaki od osmih."
std::string mistakes_of_all(int mistakes) {
  Said said(counted(mistakes, "napaka", "napaki", "napake", "napak"));
  return said.capitalise().text() + " od " +
         cardinal(losing_mistakes, Gender::feminine, Case::genitive) + ".";
}

Said tried_letters(const RoundView& view) {
  if (view.tried.empty()) {
    return Said("Nobena črka še ni izbrana.");
  }
  Said said("Izbrane črke: ");
  for (std::size_t i = 0; i < view.tried.size(); ++i) {
    if (i > 0) {
      said += ", ";
    }
    said.letter(view.tried[i]);
  }
  said += ".";
  return said;
}

Said round_label(const RoundView& view) {
  Said said("Beseda, " + counted(view.length, "črka", "črki", "črke", "črk") +
            ": ");
  said += read_pattern(view.pattern);
  said += ". " + mistakes_of_all(view.mistakes) + " ";
  said += tried_letters(view);
  return said;
}

// The round's end, then what the interlude's keys do.
Said end_label(const RoundView& view) {
  Said said("Konec kroga. ");
  said += round_result(view.end);
  switch (view.end.outcome) {
    case RoundOutcome::won:
      said += " ";
      said += tried_letters(view);
      break;
    case RoundOutcome::lost:
      said += " " + mistakes_of_all(view.mistakes) + " ";
      said += tried_letters(view);
      break;
    case RoundOutcome::refused:
    case RoundOutcome::withdrawn:
      break;
  }
  said += " ";
  said += interlude_sentence(view.end);
  return said;
}

}  // namespace

RoundView view_after(RoundView view, const RoundEvent& event) {
  std::visit(Fold{view}, event);
  return view;
}

Said label_of(const RoundView& view) {
  switch (view.phase) {
    case RoundView::Phase::empty:
      return Said("Zaslon igre je prazen.");
    case RoundView::Phase::round:
      return round_label(view);
    case RoundView::Phase::ended:
      return end_label(view);
    case RoundView::Phase::statistics:
      break;
  }
  Said said("Konec igre. ");
  said += said_of(view.statistics);
  return said;
}

}  // namespace pelomir
