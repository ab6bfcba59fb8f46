// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's timeline on the Web Audio clock: each note of the game's
// timeline (fast ticks of the game's clock) becomes a square oscillator's
// start and stop on the audio context's clock. The two clocks are pinned
// together whenever a note follows a silence, a small margin ahead so the
// note is scheduled before it is due; notes that follow each other keep
// that pin, so a tune keeps its exact times.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/machine.h"

namespace pelomir {

// How far ahead of the audio clock a note after a silence is placed: what
// the browser needs between a scheduling call and the sound.
inline constexpr double audio_margin_seconds = 0.02;

struct ScheduledTone {
  double start_seconds = 0.0;  // on the audio context's clock
  double stop_seconds = 0.0;
  double frequency_hz = 0.0;
};

// A divisor of 36 or less sounds nothing.
inline constexpr std::uint16_t highest_silent_divisor = 36;

class NoteSchedule {
 public:
  explicit NoteSchedule(double margin_seconds = audio_margin_seconds)
      : margin_seconds_(margin_seconds) {}

  // Places a note, handed over at `now_fast_ticks` of the game's clock
  // while the audio clock reads `audio_now_seconds`. A silent note keeps
  // its place in the timeline and gives no tone.
  std::optional<ScheduledTone> add(const Note& note,
                                   std::uint64_t now_fast_ticks,
                                   double audio_now_seconds);

  // The audio time of the game's fast tick under the current pin.
  double audio_seconds_of(std::uint64_t fast_tick) const;

  // The fast tick at which the last note so far (its gap included) ends.
  std::uint64_t timeline_end_fast_tick() const { return timeline_end_; }

 private:
  double margin_seconds_;
  double offset_seconds_ = 0.0;  // audio time less game time
  std::uint64_t timeline_end_ = 0;
  bool pinned_ = false;
};

}  // namespace pelomir
