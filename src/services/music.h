// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings and tones: the macro language the game's signals are
// written in, the note table, and the SoundQueue, an exact timeline of
// notes in fast ticks that the machine's speaker plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

struct System;

// The interpreter's settings; they persist from one string to the next.
struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  int whole_note_fast_ticks = 1165;  // 139825 / tempo
};

// How many notes may be queued and not yet over before a caller that
// queues another has to wait for the first to end.
inline constexpr std::size_t sound_queue_capacity = 32;

// One note of a music string before it is put on the timeline.
struct MusicNote {
  std::uint16_t divisor = 0;
  std::uint32_t tone_fast_ticks = 0;
  std::uint32_t gap_fast_ticks = 0;
};

// The notes queued and not yet over, with their exact start times. The
// first note queued while nothing sounds starts at the next clock-tick
// boundary; later ones follow back to back.
struct SoundQueue {
  std::deque<Note> notes;
  std::uint64_t end_fast_tick = 0;  // when the last note's gap is over
};

// Reads a macro string into its notes, changing the settings as the
// string does. A bad command or number is error 5.
std::vector<MusicNote> parse_music(MusicState& state, std::string_view macro);

// Puts a note on the timeline as of `now` (forgetting the notes already
// over) and returns it with its start.
Note queue_note(SoundQueue& queue, std::uint64_t now_fast_ticks,
                std::uint16_t divisor, std::uint32_t tone_fast_ticks,
                std::uint32_t gap_fast_ticks);
// Forgets the notes that are over at `now`.
void drop_finished_notes(SoundQueue& queue, std::uint64_t now_fast_ticks);

// Plays a music macro string and returns when it has practically ended.
void play_music(System& system, std::string_view macro);
// Queues one tone (frequency 37 Hz or more) and returns at once.
void play_tone(System& system, int frequency_hz, double clock_ticks);
// 800 Hz for 144 fast ticks; holds the program for 8 clock ticks.
void beep(System& system);

}  // namespace pelomir
