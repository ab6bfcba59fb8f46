// SPDX-License-Identifier: GPL-2.0-or-later
// What the window game has yet to say: the round's sentences on their way
// from the game's thread to the one that talks to the speech service. A
// sentence the player's key brought cuts short what is still being said;
// one that follows at once (the end after the last letter) waits its turn.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "game/round_events.h"

namespace pelomir {

struct Utterance {
  std::string text;  // SSML: each letter said by its name
  bool cut = false;  // stop what is being said and drop what waits, first
};

// The sentence of `next`, cutting unless it follows `before` at once (the
// first sentence of a run cuts: nothing of this game is said before it).
Utterance utterance_of(const RoundEvent* before, const RoundEvent& next);

class SpeechQueue {
 public:
  // A cutting utterance also drops those not yet taken: the service would
  // cancel them unsaid.
  void add(Utterance utterance);
  // The oldest utterance not yet taken; a cut dropped before it is kept on
  // it, so the speech service is told to stop what it says.
  std::optional<Utterance> take();
  bool empty() const { return waiting_.empty(); }

 private:
  std::deque<Utterance> waiting_;
};

}  // namespace pelomir
