// SPDX-License-Identifier: GPL-2.0-or-later
// The orderly end of the program after the last screen; it unwinds to the
// front end, which closes the machine, as a fatal error does.
#include "services/program_end.h"

#include "services/system.h"

namespace pelomir {

void end_program(System& system) {
  // The notes still queued play out; the speaker goes off at the next
  // clock tick after the last one. A close request meanwhile (or a replay
  // whose script has run out) only cuts the playing out short: the
  // program is ending anyway.
  try {
    const std::uint64_t last = system.sound.end_fast_tick;
    while (system.machine.now_fast_ticks() < last) {
      idle(system, last);
    }
    if (last > 0) {
      const std::uint64_t next_tick =
          (system.machine.now_fast_ticks() / fast_ticks_per_clock_tick + 1) *
          fast_ticks_per_clock_tick;
      while (system.machine.now_fast_ticks() < next_tick) {
        idle(system, next_tick);
      }
    }
  } catch (const ProgramEnded& ended) {
    if (!ended.window_closed) {
      throw;
    }
  }
  system.machine.stop_sound();
  throw ProgramEnded{0, "", false, ""};
}

}  // namespace pelomir
