// SPDX-License-Identifier: GPL-2.0-or-later
// The real clock in the game's units: fast ticks of 2048 / 1193182 s,
// counted from the local midnight before the run began. Integer
// conversions only, so the count is exact and never goes back.
#pragma once

#include <cstdint>

namespace pelomir {

inline constexpr std::uint64_t timer_input_count_hz = 1193182;
inline constexpr std::uint64_t timer_counts_per_fast_tick = 2048;

// Whole fast ticks in `count` periods of a counter of `counter_hz`.
// Split so that no product overflows for counters up to a few GHz.
constexpr std::uint64_t fast_ticks_from_counter(std::uint64_t count,
                                                std::uint64_t counter_hz) {
  const std::uint64_t per_whole = counter_hz * timer_counts_per_fast_tick;
  const std::uint64_t whole = count / per_whole;
  const std::uint64_t rest = count % per_whole;
  return whole * timer_input_count_hz + rest * timer_input_count_hz / per_whole;
}

// Fast ticks since midnight at a time of day given in nanoseconds.
constexpr std::uint64_t fast_ticks_from_day_ns(std::uint64_t day_ns) {
  return fast_ticks_from_counter(day_ns, 1'000'000'000);
}

// The whole milliseconds that cover `fast_ticks` (rounded up), so a sleep
// of that length never ends before the tick it waits for.
constexpr std::uint64_t ms_covering(std::uint64_t fast_ticks) {
  const std::uint64_t whole = fast_ticks / timer_input_count_hz;
  const std::uint64_t rest = fast_ticks % timer_input_count_hz;
  return whole * timer_counts_per_fast_tick * 1000 +
         (rest * timer_counts_per_fast_tick * 1000 + timer_input_count_hz - 1) /
             timer_input_count_hz;
}

}  // namespace pelomir
