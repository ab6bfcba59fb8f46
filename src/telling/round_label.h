// SPDX-License-Identifier: GPL-2.0-or-later
// What the game's screen shows, in Slovene words, for a page's picture
// that a screen reader reads as one label: the view is folded from the
// round's events as they come, and the label says it whole (the pattern
// as the sentences read it, the mistakes of eight, the letters tried).
// Pure.
#pragma once

#include <string>
#include <vector>

#include "game/round_events.h"
#include "telling/round_sentences.h"

namespace pelomir {

struct RoundView {
  enum class Phase { empty, round, ended, statistics };
  Phase phase = Phase::empty;
  int length = 0;
  std::string pattern;
  int mistakes = 0;
  // The letters tried in the order given, each once: hits and misses (a
  // refused vowel or a repeat adds none, as on the screen).
  std::vector<std::string> tried;
  RoundEnded end;
  StatisticsShown statistics;
};

// The view after `event`.
RoundView view_after(RoundView view, const RoundEvent& event);

// The label, its letters marked as the sentences mark them.
Said label_of(const RoundView& view);

}  // namespace pelomir
