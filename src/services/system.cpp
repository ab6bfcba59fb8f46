// SPDX-License-Identifier: GPL-2.0-or-later
// The run's shared waits: taking in the machine's key events, presenting
// the screen when it changed, and sleeping on the machine. Every wait in
// the game comes through idle(), so nothing spins.
#include "services/system.h"

#include <algorithm>

#include "services/program_end.h"

namespace pelomir {

namespace {

// Doubling from the machine's poll reaches its longest within a few
// polls; the shift stays far from overflowing.
constexpr std::uint32_t most_poll_doublings = 16;

void idle_until(System& system, std::uint64_t until_fast_tick) {
  present_if_changed(system);
  pump_events(system);
  if (until_fast_tick > system.machine.now_fast_ticks()) {
    system.machine.wait_until(until_fast_tick);
    pump_events(system);
  }
}

}  // namespace

void pump_events(System& system) {
  while (const std::optional<KeyEvent> event = system.machine.poll_key()) {
    deliver_key(system.keyboard, *event);
    system.empty_polls = 0;
  }
  if (system.machine.close_requested()) {
    throw ProgramEnded{0, "", true, ""};
  }
}

void present_if_changed(System& system) {
  if (system.screen.changed) {
    system.machine.present(system.screen.pixels);
    system.screen.changed = false;
  }
}

void idle(System& system, std::uint64_t until_fast_tick) {
  system.empty_polls = 0;
  idle_until(system, until_fast_tick);
}

// A single look for a key (between two steps of an animation) waits the
// machine's short poll; a loop that does nothing but look lets its polls
// grow to the machine's longest, so a game waiting for a key sleeps
// instead of waking hundreds of times a second.
void idle_poll(System& system) {
  const std::uint64_t shortest = system.machine.poll_fast_ticks();
  const std::uint64_t longest =
      std::max(shortest, system.machine.longest_poll_fast_ticks());
  const std::uint64_t length =
      std::min(longest, shortest << system.empty_polls);
  if (system.empty_polls < most_poll_doublings) {
    ++system.empty_polls;
  }
  idle_until(system, system.machine.now_fast_ticks() + length);
}

}  // namespace pelomir
