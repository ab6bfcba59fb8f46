// SPDX-License-Identifier: GPL-2.0-or-later
// The music service: music macro strings read into notes, the SoundQueue
// that lays notes end to end on an exact fast-tick timeline, and the three
// ways the game sounds the speaker (play_music, play_tone, beep).
#include "services/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

// Divisors of octave 0, C to B. The scale is the speaker's own, not equal
// temperament; an octave k note shifts its divisor right by k.
constexpr std::array<std::uint16_t, 12> octave_0_divisors = {
    18078, 17016, 16070, 15225, 14463, 13559,
    12761, 12052, 11418, 10847, 10220, 9642,
};

// Semitones of the note letters A to G.
constexpr std::array<int, 7> letter_semitones = {9, 11, 0, 2, 4, 5, 7};

constexpr int highest_octave = 6;
constexpr int shortest_length = 64;
constexpr std::uint32_t gap_shift = 3;  // the gap is an eighth of a note

// play_music returns while the last tone still has this much to play.
constexpr std::uint32_t return_lead_fast_ticks = 10;

constexpr int beep_divisor = 1492;
constexpr std::uint32_t beep_tone_fast_ticks = 144;
constexpr std::uint64_t beep_hold_clock_ticks = 8;

constexpr int lowest_tone_hz = 37;
constexpr double longest_tone_clock_ticks = 65535.0;

[[noreturn]] void bad_macro(std::string_view macro, std::size_t at,
                            const char* what) {
  fatal_error(error_illegal_function_call,
              "Illegal function call: " + std::string(what) + " at position " +
                  std::to_string(at + 1) + " of the music string \"" +
                  std::string(macro) + "\"");
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char to_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads the digits at `at`, if any; -1 when there are none. Values past
// any legal range stop growing, so a long run of digits cannot overflow.
int read_number(std::string_view macro, std::size_t& at) {
  if (at >= macro.size() || !is_digit(macro[at])) {
    return -1;
  }
  int value = 0;
  while (at < macro.size() && is_digit(macro[at])) {
    value = std::min(value * 10 + (macro[at] - '0'), 100000);
    ++at;
  }
  return value;
}

// A sharp B or a flat C crosses into the next or previous octave; a flat
// C of octave 0 doubles the divisor of B instead.
std::uint16_t note_divisor(int semitone, int octave) {
  if (semitone < 0) {
    semitone += 12;
    --octave;
  } else if (semitone > 11) {
    semitone -= 12;
    ++octave;
  }
  const std::uint32_t base = octave_0_divisors[semitone];
  if (octave < 0) {
    return static_cast<std::uint16_t>(base << 1);
  }
  return static_cast<std::uint16_t>(base >> octave);
}

// Takes a note onto the queue and the machine, first waiting while the
// queue is full.
Note enqueue(System& system, std::uint16_t divisor,
             std::uint32_t tone_fast_ticks, std::uint32_t gap_fast_ticks) {
  SoundQueue& queue = system.sound;
  drop_finished_notes(queue, system.machine.now_fast_ticks());
  while (queue.notes.size() >= sound_queue_capacity) {
    const Note& first = queue.notes.front();
    idle(system,
         first.start_fast_tick + first.tone_fast_ticks + first.gap_fast_ticks);
    drop_finished_notes(queue, system.machine.now_fast_ticks());
  }
  const Note note = queue_note(queue, system.machine.now_fast_ticks(), divisor,
                               tone_fast_ticks, gap_fast_ticks);
  system.machine.play_note(note);
  return note;
}

void wait_until_fast_tick(System& system, std::uint64_t target) {
  while (system.machine.now_fast_ticks() < target) {
    idle(system, target);
  }
}

}  // namespace

std::vector<MusicNote> parse_music(MusicState& state, std::string_view macro) {
  std::vector<MusicNote> notes;
  std::size_t at = 0;
  while (at < macro.size()) {
    const char c = macro[at];
    if (is_blank(c)) {
      ++at;
      continue;
    }
    const std::size_t command_at = at;
    const char command = to_upper(c);
    ++at;
    if (command >= 'A' && command <= 'G') {
      int semitone = letter_semitones[command - 'A'];
      if (at < macro.size() && (macro[at] == '+' || macro[at] == '#')) {
        ++semitone;
        ++at;
      } else if (at < macro.size() && macro[at] == '-') {
        --semitone;
        ++at;
      }
      int length = state.length;
      const std::size_t number_at = at;
      const int number = read_number(macro, at);
      if (number != -1) {
        if (number < 1 || number > shortest_length) {
          bad_macro(macro, number_at, "note length out of range 1 to 64");
        }
        length = number;
      }
      std::uint32_t duration =
          static_cast<std::uint32_t>(state.whole_note_fast_ticks / length);
      std::uint32_t added = duration;
      while (at < macro.size() && macro[at] == '.') {
        added /= 2;
        duration += added;
        ++at;
      }
      const std::uint32_t gap = duration >> gap_shift;
      notes.push_back(
          MusicNote{note_divisor(semitone, state.octave), duration - gap, gap});
    } else if (command == 'O') {
      const std::size_t number_at = at;
      const int number = read_number(macro, at);
      if (number < 0 || number > highest_octave) {
        bad_macro(macro, number_at, "octave missing or out of range 0 to 6");
      }
      state.octave = number;
    } else if (command == 'L') {
      const std::size_t number_at = at;
      const int number = read_number(macro, at);
      if (number < 1 || number > shortest_length) {
        bad_macro(macro, number_at, "length missing or out of range 1 to 64");
      }
      state.length = number;
    } else {
      bad_macro(macro, command_at, "unknown music command");
    }
  }
  return notes;
}

Note queue_note(SoundQueue& queue, std::uint64_t now_fast_ticks,
                std::uint16_t divisor, std::uint32_t tone_fast_ticks,
                std::uint32_t gap_fast_ticks) {
  drop_finished_notes(queue, now_fast_ticks);
  Note note;
  if (queue.notes.empty() || queue.end_fast_tick <= now_fast_ticks) {
    // The speaker is idle: the note waits for the next clock tick, as the
    // timer that plays the queue wakes on clock ticks when nothing sounds.
    note.start_fast_tick = (now_fast_ticks / fast_ticks_per_clock_tick + 1) *
                           fast_ticks_per_clock_tick;
  } else {
    note.start_fast_tick = queue.end_fast_tick;
  }
  note.divisor = divisor;
  note.tone_fast_ticks = tone_fast_ticks;
  note.gap_fast_ticks = gap_fast_ticks;
  note.queued_fast_tick = now_fast_ticks;
  queue.notes.push_back(note);
  queue.end_fast_tick = note.start_fast_tick + tone_fast_ticks + gap_fast_ticks;
  return note;
}

void drop_finished_notes(SoundQueue& queue, std::uint64_t now_fast_ticks) {
  while (!queue.notes.empty()) {
    const Note& first = queue.notes.front();
    if (first.start_fast_tick + first.tone_fast_ticks + first.gap_fast_ticks >
        now_fast_ticks) {
      break;
    }
    queue.notes.pop_front();
  }
}

void play_music(System& system, std::string_view macro) {
  for (const MusicNote& note : parse_music(system.music, macro)) {
    enqueue(system, note.divisor, note.tone_fast_ticks, note.gap_fast_ticks);
  }
  drop_finished_notes(system.sound, system.machine.now_fast_ticks());
  if (system.sound.notes.empty()) {
    return;
  }
  // Back when the last note has started and has practically ended: its
  // last fast ticks and its gap play on while the game goes on.
  const Note& last = system.sound.notes.back();
  const std::uint32_t lead =
      std::min(last.tone_fast_ticks, return_lead_fast_ticks);
  wait_until_fast_tick(system,
                       last.start_fast_tick + last.tone_fast_ticks - lead);
}

void play_tone(System& system, int frequency_hz, double clock_ticks) {
  if (frequency_hz < lowest_tone_hz) {
    fatal_error(error_illegal_function_call,
                "Illegal function call: tone below 37 Hz");
  }
  if (!(clock_ticks >= 0.0 && clock_ticks <= longest_tone_clock_ticks)) {
    fatal_error(error_illegal_function_call,
                "Illegal function call: tone length out of range");
  }
  const auto divisor = static_cast<std::uint16_t>(
      static_cast<int>(timer_input_hz) / frequency_hz);
  const auto tone_fast_ticks = std::max<std::uint32_t>(
      1, static_cast<std::uint32_t>(
             std::lround(clock_ticks * fast_ticks_per_clock_tick)));
  enqueue(system, divisor, tone_fast_ticks, 0);
}

void beep(System& system) {
  enqueue(system, beep_divisor, beep_tone_fast_ticks, 0);
  // Counted from the tick in progress when the beep was queued, so the
  // hold is between 7 and 8 whole clock ticks.
  const std::uint64_t queued_tick =
      system.machine.now_fast_ticks() / fast_ticks_per_clock_tick;
  wait_until_fast_tick(system, (queued_tick + beep_hold_clock_ticks) *
                                   fast_ticks_per_clock_tick);
}

}  // namespace pelomir
