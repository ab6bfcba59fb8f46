// SPDX-License-Identifier: GPL-2.0-or-later
// When the parked speaker stream restarts and where its notes begin: a
// note after a silence lies the stream's lag behind the clock, exactly
// as in a running stream, and notes back to back stay in one stream.
#include "platform/sdl/stream_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/square_wave.h"

namespace pelomir {
namespace {

// The device as the game opens it: 1024 samples at 44100 Hz.
constexpr StreamTiming timing{44100, 2 * 14 + 4, 14};

// The samples a fast tick lasts at 44100 Hz.
constexpr double samples_per_fast_tick = 44100.0 * 2048.0 / 1193182.0;

Note e_of_octave_5(std::uint64_t start) {
  return Note{start, 451, 32, 4};
}

TEST(StreamSchedule, QuietOnceRenderedPastTheEndAndItsTail) {
  struct Case {
    const char* what;
    StreamClock stream;
    std::uint64_t end;
    bool quiet;
  };
  // 1000 fast ticks are 75693.6 samples; the tail is 2 fast ticks.
  const Case cases[] = {
      {"still short of the end", {0, 75600, false}, 1000, false},
      {"at the end, the tail to ring", {0, 75700, false}, 1000, false},
      {"past the tail", {0, 75846, false}, 1000, true},
      {"nothing ever queued", {500, 0, false}, 0, true},
      {"parked, whatever it rendered", {0, 0, true}, 1000, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stream_quiet(c.stream, c.end, timing.rate_hz), c.quiet) << c.what;
  }
}

TEST(StreamSchedule, NoteAfterSilenceRestartsTheLagBehindTheClock) {
  struct Case {
    const char* what;
    StreamClock stream;
    std::uint64_t end;
    std::uint64_t now;
    std::uint64_t start;
    bool restart;
    std::uint64_t origin;
  };
  const Case cases[] = {
      // Parked long ago: pinned afresh, the note 32 + 20 ticks in.
      {"parked", {100, 5000, true}, 300, 10000, 10020, true, 10000 - 32},
      {"played out, not yet parked",
       {100, 30000, false},
       300,
       10000,
       10055,
       true,
       10000 - 32},
      // A note queued while the last still sounds follows in its stream.
      {"sounding", {9900, 1000, false}, 10036, 10010, 10036, false, 9900},
      // Near midnight's start the origin cannot go below 0.
      {"clock near zero", {0, 0, true}, 0, 10, 40, true, 0},
  };
  for (const Case& c : cases) {
    const NotePlace place = place_note(timing, c.stream, c.end, c.start, c.now);
    EXPECT_EQ(place.restart, c.restart) << c.what;
    EXPECT_EQ(place.origin_fast_tick, c.origin) << c.what;
    EXPECT_NEAR(place.start_sample,
                static_cast<double>(c.start - c.origin) * samples_per_fast_tick,
                1e-6)
        << c.what;
  }
}

// Whatever moment of a clock tick the note is queued at, its onset lies
// exactly (to a fraction of a sample) where the timeline puts it behind
// the moment the stream restarts, and the rendered wave begins there.
TEST(StreamSchedule, RenderedOnsetLiesWhereThePlaceSays) {
  for (const std::uint64_t lead : {0, 1, 17, 31, 32}) {
    const std::uint64_t now = 50000;
    const Note note = e_of_octave_5(now + lead);
    const NotePlace place = place_note(timing, StreamClock{0, 0, true}, 0,
                                       note.start_fast_tick, now);
    ASSERT_TRUE(place.restart);
    SquareWave wave(timing.rate_hz, place.origin_fast_tick);
    wave.add_note(note);
    std::vector<std::int16_t> samples(8192, 0);
    wave.render(samples.data(), samples.size());
    int peak = 0;
    for (const std::int16_t sample : samples) {
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    ASSERT_GT(peak, 0);
    // The first edge's band-limited step crosses half height at the edge:
    // found between two samples by straight-line interpolation.
    std::size_t after = 0;
    while (after < samples.size() && std::abs(samples[after]) * 2 < peak) {
      ++after;
    }
    ASSERT_GT(after, 0u);
    const double below = std::abs(samples[after - 1]);
    const double above = std::abs(samples[after]);
    const double crossing =
        static_cast<double>(after - 1) + (peak / 2.0 - below) / (above - below);
    // (The peak holds the step's small overshoot: a quarter of a sample,
    // 6 microseconds, covers it.)
    EXPECT_NEAR(crossing, place.start_sample, 0.25) << "lead " << lead;
    EXPECT_NEAR(place.start_sample,
                static_cast<double>(timing.lag_fast_ticks + lead) *
                    samples_per_fast_tick,
                1e-6);
  }
}

TEST(StreamSchedule, ParkedStreamIsLookedAtOnceItHasRenderedTheEnd) {
  // The end, its tail, the lag and one buffer later the callback has
  // rendered past the end for certain.
  EXPECT_EQ(park_due_fast_tick(timing, 1000), 1000 + 2 + 32 + 14 + 1);
  // A stream restarted at `now` for a note that ends at `end` is quiet by
  // then, as the callbacks keep rendering in real time.
  const std::uint64_t now = 7000;
  const std::uint64_t end = now + 36;
  const std::uint64_t due = park_due_fast_tick(timing, end);
  const StreamClock at_due{
      now - timing.lag_fast_ticks,
      static_cast<std::uint64_t>(
          std::floor(static_cast<double>(due - now) * samples_per_fast_tick)),
      false};
  EXPECT_TRUE(stream_quiet(at_due, end, timing.rate_hz));
}

}  // namespace
}  // namespace pelomir
