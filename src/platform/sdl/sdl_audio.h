// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on an SDL audio stream: the note timeline rendered as a
// band-limited square wave by the audio callback, the stream parked while
// nothing sounds (see stream_schedule.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "machine/machine.h"
#include "machine/square_wave.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/stream_schedule.h"

namespace pelomir {

class SdlAudio {
 public:
  // Opens nothing yet: the window's first picture comes first. The
  // samples are scaled to `volume_percent`; at 0 no device is ever opened.
  explicit SdlAudio(int volume_percent = 100);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the sound device as of the game's clock `now_fast_ticks`, once.
  // With no device it falls back to SDL's silent driver; it never fails.
  void open(std::uint64_t now_fast_ticks);
  bool opened() const { return opened_; }

  void add_note(const Note& note, std::uint64_t now_fast_ticks);
  // Parks the stream when it has rendered all there is to sound: its
  // audio thread then sleeps until the next note. While it still sounds,
  // returns the clock's fast tick by which to look again.
  std::optional<std::uint64_t> park_when_quiet();
  // Silences the speaker from `now_fast_ticks` on, lets the stream reach
  // that point and closes the device.
  void stop(std::uint64_t now_fast_ticks);
  const SoundOutput& output() const { return output_; }

 private:
  static void SDLCALL fill(void* user, Uint8* stream, int length);
  bool open_device(std::uint64_t now_fast_ticks);
  // Lets the audio thread run again (the game thread holds its lock).
  void unpark();
  // Where the stream stands; the device must be locked.
  StreamClock stream_clock() const;
  // Whether the last note has played out (locked, too).
  bool quiet() const;
  // The fast tick of the stream's next sample (locked, too).
  double stream_position_fast_tick() const;

  SDL_AudioDeviceID device_ = 0;
  SoundOutput output_;
  std::unique_ptr<SquareWave> wave_;
  std::vector<std::int16_t> mono_;
  StreamTiming timing_;
  std::uint64_t origin_fast_tick_ = 0;
  std::uint64_t timeline_end_fast_tick_ = 0;
  bool audio_started_ = false;
  bool opened_ = false;
  // The game thread holds the device's lock: the audio thread waits for it
  // before its next callback, asleep.
  bool parked_ = false;
  int volume_percent_ = 100;
};

}  // namespace pelomir
