// SPDX-License-Identifier: GPL-2.0-or-later
// The machine under the game: the one narrow interface through which the
// services reach a screen, a keyboard, a clock and a speaker. Two machines
// stand behind it: the SDL window (platform/sdl) and the virtual machine
// (platform/virtual) that tests and replays run on. Nothing above this layer
// sees SDL.
//
// Time is counted in fast ticks of 2048 / 1193182 s, 32 to a clock tick.
// The game never spins: every wait is a poll that ends in wait_until().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pelomir {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
using Pixels = std::array<std::uint8_t, screen_width * screen_height>;

inline constexpr double timer_input_hz = 1193182.0;
inline constexpr std::uint32_t fast_ticks_per_clock_tick = 32;
inline constexpr double fast_ticks_per_second = timer_input_hz / 2048.0;
inline constexpr double clock_ticks_per_second = timer_input_hz / 65536.0;
// The tick count since midnight runs from 0 to 1573039 and then wraps.
inline constexpr std::uint32_t clock_ticks_per_day = 1573040;

// One key going down, as the PC keyboard reports it: the character code
// (code page 852; 0 for an extended key) and the scan code. An event with
// press_only set counts as a key press but puts nothing in the keyboard
// buffer: a shift, control or alt key alone, or the key-down of a key whose
// character arrives as a separate typed-text event.
struct KeyEvent {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool press_only = false;
};

// One entry of the speaker's timeline: a square wave of
// timer_input_hz / divisor for tone_fast_ticks, then gap_fast_ticks of
// silence, starting at start_fast_tick. A divisor of 36 or less is silence.
// queued_fast_tick is the clock's reading the game placed it by: after
// the note still sounding then, or on the next clock tick.
struct Note {
  std::uint64_t start_fast_tick = 0;
  std::uint16_t divisor = 0;
  std::uint32_t tone_fast_ticks = 0;
  std::uint32_t gap_fast_ticks = 0;
  std::uint64_t queued_fast_tick = 0;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // Fast ticks since the midnight before the run began; never goes back.
  virtual std::uint64_t now_fast_ticks() = 0;

  // Shows this picture (palette numbers 0 to 15).
  virtual void present(const Pixels& pixels) = 0;

  // The next key event that has arrived, if any; never waits.
  virtual std::optional<KeyEvent> poll_key() = 0;

  // Sleeps until the clock reaches `fast_tick` or until input arrives,
  // whichever comes first. May return early; callers loop.
  virtual void wait_until(std::uint64_t fast_tick) = 0;

  // How long a poll that found nothing lets pass, in fast ticks.
  virtual std::uint64_t poll_fast_ticks() const { return 1; }

  // How far a waiting loop whose polls keep finding nothing may stretch
  // them. Only a machine whose waits end as soon as input arrives gains by
  // more than poll_fast_ticks(): fewer wake-ups, no later keys.
  virtual std::uint64_t longest_poll_fast_ticks() const {
    return poll_fast_ticks();
  }

  // Hands a note of the timeline to the speaker. Notes arrive in time
  // order, never overlap, and arrive before they are due.
  virtual void play_note(const Note& note) = 0;

  // Switches the speaker off for good (the end of the program).
  virtual void stop_sound() = 0;

  // True once the user asked to close the window (or, on the virtual
  // machine, once its script has run out).
  virtual bool close_requested() = 0;

  // An own word is about to go into the word file at `path`. A machine
  // whose store others share (the page open in two browser tabs) takes
  // the store's lock here and brings the file up to date, so the word
  // lands on the latest file and nobody's word is written over. Every
  // call is followed by word_file_change_ended, after word_file_appended
  // when a line was written, and also when the game ends on a failure.
  virtual void word_file_change_begins(const std::string& path) { (void)path; }
  virtual void word_file_change_ended() {}

  // The word file at `path` has just had a line appended. A machine that
  // keeps its files in a store of its own (the browser's storage) makes
  // the change lasting here: 0 once it is, else the errno of the failure
  // (ENOSPC for a store that is full or refused).
  virtual int word_file_appended(const std::string& path) {
    (void)path;
    return 0;
  }

  // Tells the user about a fatal error (the front end also prints it).
  virtual void show_fatal_error(int error_number, const std::string& message) {
    (void)error_number;
    (void)message;
  }
};

}  // namespace pelomir
