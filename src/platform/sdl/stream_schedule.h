// SPDX-License-Identifier: GPL-2.0-or-later
// When the speaker's stream runs, and where in it a note begins. The
// stream renders a lag behind the game's clock and is parked (its audio
// thread put to sleep) once it has rendered past the timeline's last
// sound; a note queued after that restarts it pinned afresh to the clock,
// so every onset after a silence keeps the same lag as a running stream.
#pragma once

#include <algorithm>
#include <cstdint>

#include "machine/real_clock.h"

namespace pelomir {

// The last edges of a note ring on for a few samples after it ends.
inline constexpr std::uint64_t stream_tail_fast_ticks = 2;

struct StreamTiming {
  int rate_hz = 44100;
  // How far behind the clock the stream's next sample lies when it is
  // (re)started: more than the device renders ahead in one callback, so
  // a note queued at the clock is in the timeline before it is rendered.
  std::uint64_t lag_fast_ticks = 0;
  std::uint64_t buffer_fast_ticks = 0;  // one device buffer
};

// The stream as its callback leaves it: sample 0 at `origin_fast_tick`,
// `rendered` samples so far.
struct StreamClock {
  std::uint64_t origin_fast_tick = 0;
  std::uint64_t rendered = 0;
  bool parked = false;
};

// Where a note goes: into the running stream, or a fresh one whose
// sample 0 lies at `origin_fast_tick`; `start_sample` is the note's
// first sample in that stream (fractional: edges fall between samples).
struct NotePlace {
  bool restart = false;
  std::uint64_t origin_fast_tick = 0;
  double start_sample = 0.0;
};

// The fast tick at which a stream's sample `index` lies.
constexpr double stream_fast_tick(std::uint64_t origin_fast_tick,
                                  std::uint64_t index, int rate_hz) {
  return static_cast<double>(origin_fast_tick) +
         static_cast<double>(index) *
             static_cast<double>(timer_input_count_hz) /
             (static_cast<double>(rate_hz) *
              static_cast<double>(timer_counts_per_fast_tick));
}

// The (fractional) sample of a stream at which `fast_tick` lies.
constexpr double stream_sample(std::uint64_t origin_fast_tick, double fast_tick,
                               int rate_hz) {
  return (fast_tick - static_cast<double>(origin_fast_tick)) *
         static_cast<double>(rate_hz) *
         static_cast<double>(timer_counts_per_fast_tick) /
         static_cast<double>(timer_input_count_hz);
}

// Whether the stream has rendered all the sound of a timeline that ends
// (its last note's tone and gap) at `timeline_end_fast_tick`.
constexpr bool stream_quiet(const StreamClock& stream,
                            std::uint64_t timeline_end_fast_tick, int rate_hz) {
  return stream.parked ||
         stream_fast_tick(stream.origin_fast_tick, stream.rendered, rate_hz) >=
             static_cast<double>(timeline_end_fast_tick +
                                 stream_tail_fast_ticks);
}

// The clock's fast tick by which a stream sounding up to
// `timeline_end_fast_tick` will have rendered past it, so that it can be
// parked: the end, its tail, the lag, and the buffer that renders it.
constexpr std::uint64_t park_due_fast_tick(
    const StreamTiming& timing, std::uint64_t timeline_end_fast_tick) {
  return timeline_end_fast_tick + stream_tail_fast_ticks +
         timing.lag_fast_ticks + timing.buffer_fast_ticks + 1;
}

// Where a note queued at the clock's `now_fast_tick` goes. A stream that
// still sounds takes it where the timeline says (notes back to back share
// one stream, sample-exact); a quiet or parked one is restarted with its
// next sample the lag behind the clock, so the note lies the same time
// behind the clock as in a running stream.
constexpr NotePlace place_note(const StreamTiming& timing,
                               const StreamClock& stream,
                               std::uint64_t timeline_end_fast_tick,
                               std::uint64_t note_start_fast_tick,
                               std::uint64_t now_fast_tick) {
  NotePlace place;
  place.restart = stream_quiet(stream, timeline_end_fast_tick, timing.rate_hz);
  place.origin_fast_tick =
      place.restart
          ? now_fast_tick - std::min(now_fast_tick, timing.lag_fast_ticks)
          : stream.origin_fast_tick;
  place.start_sample =
      stream_sample(place.origin_fast_tick,
                    static_cast<double>(note_start_fast_tick), timing.rate_hz);
  return place;
}

}  // namespace pelomir
