// SPDX-License-Identifier: GPL-2.0-or-later
// pelomir --speak: the round's sentences said through the desktop's speech
// service (speech-dispatcher), in Slovene, in the user's own voice and
// rate. The service is talked to on a thread of its own, so a slow or
// silent service never holds the game up; when there is none, or it fails
// later, one line goes to standard error and the game plays on silently,
// and when a service that went away answers again, one line says so and
// the sentences are said again.
#pragma once

#include <memory>
#include <optional>

#include "game/round_events.h"

namespace pelomir {

class Speaker {
 public:
  Speaker();
  // Says what is still waiting, for a moment at most, then lets go of the
  // service.
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // The game's observer: called on the game's thread, returns at once.
  void hear(const RoundEvent& event);

  struct Line;  // the state shared with the thread

 private:
  std::shared_ptr<Line> line_;
  std::optional<RoundEvent> last_;
};

// Whether this pelomir was built with the speech service's library.
bool speech_built_in();

}  // namespace pelomir
