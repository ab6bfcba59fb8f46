// SPDX-License-Identifier: GPL-2.0-or-later
// The clock as the game reads it: the tick count since midnight from the
// machine's fast ticks, pauses counted on tick changes, and frame holds.
#include "services/clock.h"

#include <algorithm>
#include <cmath>

#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr double seconds_per_clock_tick = 0.05492549321979919;
constexpr double clock_ticks_per_second_exact = 18.20648193359375;
constexpr double longest_pause_seconds = 86400.0;

std::uint32_t tick_of(std::uint64_t fast_ticks) {
  return static_cast<std::uint32_t>((fast_ticks / fast_ticks_per_clock_tick) %
                                    clock_ticks_per_day);
}

}  // namespace

std::uint32_t tick_count(System& system) {
  return tick_of(system.machine.now_fast_ticks());
}

double clock_seconds(System& system) {
  return tick_count(system) * seconds_per_clock_tick;
}

void pause(System& system, double seconds) {
  if (!(seconds >= 0.0 && seconds <= longest_pause_seconds)) {
    fatal_error(error_illegal_function_call,
                "pause: seconds out of range 0 to 86400");
  }
  // nearbyint rounds halves to even in the default rounding mode.
  const auto ticks = static_cast<std::uint64_t>(
      std::nearbyint(seconds * clock_ticks_per_second_exact));
  if (ticks == 0) {
    return;
  }
  // The tick count changes on every whole clock tick of the fast ticks
  // (at midnight too), so the last of the `ticks` changes falls on a known
  // fast tick: one sleep to it, not one wake-up for every tick, and no
  // change is missed when the machine wakes late.
  const std::uint64_t end_fast_tick =
      (system.machine.now_fast_ticks() / fast_ticks_per_clock_tick + ticks) *
      fast_ticks_per_clock_tick;
  while (system.machine.now_fast_ticks() < end_fast_tick) {
    // An enabled F2 is handled before the game's next step, so it ends
    // the pause at once.
    if (system.keyboard.f2_due) {
      return;
    }
    idle(system, end_fast_tick);
  }
}

void hold_frame(System& system, double seconds) {
  system.machine.present(system.screen.pixels);
  system.screen.changed = false;
  const auto hold_fast_ticks = static_cast<std::uint64_t>(std::llround(
      std::clamp(seconds, 0.0, longest_pause_seconds) * fast_ticks_per_second));
  const std::uint64_t until_fast_tick =
      system.machine.now_fast_ticks() + hold_fast_ticks;
  while (system.machine.now_fast_ticks() < until_fast_tick &&
         !system.keyboard.f2_due) {
    idle(system, until_fast_tick);
  }
}

}  // namespace pelomir
