// SPDX-License-Identifier: GPL-2.0-or-later
// Placing notes on the audio clock (see note_schedule.h).
#include "platform/web/note_schedule.h"

namespace pelomir {
namespace {

double seconds_of(std::uint64_t fast_ticks) {
  return static_cast<double>(fast_ticks) / fast_ticks_per_second;
}

}  // namespace

double NoteSchedule::audio_seconds_of(std::uint64_t fast_tick) const {
  return seconds_of(fast_tick) + offset_seconds_;
}

std::optional<ScheduledTone> NoteSchedule::add(const Note& note,
                                               std::uint64_t now_fast_ticks,
                                               double audio_now_seconds) {
  // After a silence the clocks are pinned afresh: the two drift apart
  // slowly, and a tab the browser held back may have left the old pin in
  // the past. A note of a tune still sounding keeps the tune's pin, even
  // when its start would already be late; it then starts at once.
  const bool silence = !pinned_ || now_fast_ticks >= timeline_end_;
  if (silence) {
    offset_seconds_ =
        audio_now_seconds + margin_seconds_ - seconds_of(now_fast_ticks);
    pinned_ = true;
  }
  timeline_end_ =
      note.start_fast_tick + note.tone_fast_ticks + note.gap_fast_ticks;
  if (note.divisor <= highest_silent_divisor || note.tone_fast_ticks == 0) {
    return std::nullopt;
  }
  ScheduledTone tone;
  tone.start_seconds = audio_seconds_of(note.start_fast_tick);
  tone.stop_seconds =
      audio_seconds_of(note.start_fast_tick + note.tone_fast_ticks);
  tone.frequency_hz = timer_input_hz / note.divisor;
  return tone;
}

}  // namespace pelomir
