// SPDX-License-Identifier: GPL-2.0-or-later
// The real clock of the desktop machine: exact fast ticks from a counter,
// and sleeps in whole milliseconds that never end before their tick.
#include "machine/real_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelomir {
namespace {

TEST(RealClock, CounterTimeBecomesWholeFastTicks) {
  struct Case {
    std::uint64_t count;
    std::uint64_t counter_hz;
    std::uint64_t fast_ticks;
  };
  const Case cases[] = {
      {0, 1'000'000'000, 0},
      // 1193182 / 2048 = 582.6... fast ticks in a second.
      {1'000'000'000, 1'000'000'000, 582},
      // One fast tick is 1716.4 us: just before and just after it.
      {1'716'400, 1'000'000'000, 0},
      {1'716'500, 1'000'000'000, 1},
      // A whole day, as the clock counts it since midnight.
      {86'400'000'000'000, 1'000'000'000, 50'337'365},
      // Years of a 3 GHz counter: the products must not overflow.
      {1'000'000ull * 3'000'000'000ull * 2048ull + 3'000'000'000ull,
       3'000'000'000, 1'000'000ull * 1193182ull + 582},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fast_ticks_from_counter(c.count, c.counter_hz), c.fast_ticks)
        << c.count << " at " << c.counter_hz << " Hz";
  }
  EXPECT_EQ(fast_ticks_from_day_ns(1'000'000'000), 582u);
}

TEST(RealClock, SleepsInWholeMillisecondsNeverEndEarly) {
  struct Case {
    std::uint64_t fast_ticks;
    std::uint64_t ms;
  };
  const Case cases[] = {
      {0, 0},
      {1, 2},  // 1.72 ms
      {3, 6},  // 5.15 ms: the wait of one poll
      {32, 55},
      {1193182, 2048000},  // exactly 2048 s
      {1193183, 2048002},
  };
  for (const Case& c : cases) {
    const std::uint64_t ms = ms_covering(c.fast_ticks);
    EXPECT_EQ(ms, c.ms) << c.fast_ticks << " fast ticks";
    // Long enough, and not a millisecond longer than needed.
    EXPECT_GE(ms * 1193182, c.fast_ticks * 2048000);
    if (ms > 0) {
      EXPECT_LT((ms - 1) * 1193182, c.fast_ticks * 2048000);
    }
  }
}

}  // namespace
}  // namespace pelomir
