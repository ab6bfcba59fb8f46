// SPDX-License-Identifier: GPL-2.0-or-later
// Everything the services share for the whole run, on top of one machine:
// the screen, the keyboard, the music settings and timeline, and the
// random generator. All waiting goes through idle(), which presents the
// screen when it changed and sleeps on the machine.
#pragma once

#include <cstdint>

#include "draw/screen.h"
#include "machine/machine.h"
#include "services/keyboard.h"
#include "services/music.h"

namespace pelomir {

struct System {
  explicit System(Machine& m) : machine(m) {}
  Machine& machine;
  GraphicsScreen screen;
  Keyboard keyboard;
  MusicState music;
  SoundQueue sound;
  std::uint32_t random_state = 0;
  // Polls in a row that found nothing, with no other wait between them.
  std::uint32_t empty_polls = 0;
};

// Takes in every event the machine has; a close request ends the program.
void pump_events(System& system);
// Presents the screen if it changed, then sleeps until `until_fast_tick`
// or the next input, and takes in what arrived.
void idle(System& system, std::uint64_t until_fast_tick);
// What a poll that found nothing does: idle for a little while.
void idle_poll(System& system);
// Presents the screen now if it changed.
void present_if_changed(System& system);

}  // namespace pelomir
