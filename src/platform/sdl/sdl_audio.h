// The speaker on an SDL audio stream: the note timeline rendered as a
// band-limited square wave by the audio callback.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "machine/square_wave.h"
#include "platform/sdl/sdl_machine.h"

namespace pelomir {

class SdlAudio {
 public:
  // Opens the sound device as of the game's clock `now_fast_ticks`. With
  // no device it falls back to SDL's silent driver; it never fails. The
  // samples are scaled to `volume_percent`; at 0 no device is opened.
  explicit SdlAudio(std::uint64_t now_fast_ticks, int volume_percent = 100);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void add_note(const Note& note, std::uint64_t now_fast_ticks);
  // Silences the speaker from `now_fast_ticks` on, lets the stream reach
  // that point and closes the device.
  void stop(std::uint64_t now_fast_ticks);
  const SoundOutput& output() const { return output_; }

 private:
  static void SDLCALL fill(void* user, Uint8* stream, int length);
  bool open_device(std::uint64_t now_fast_ticks);
  // The fast tick of the next sample; the device must be locked.
  double stream_fast_tick() const;
  // Whether the last note has played out (locked, too).
  bool quiet() const;

  SDL_AudioDeviceID device_ = 0;
  SoundOutput output_;
  std::unique_ptr<SquareWave> wave_;
  std::vector<std::int16_t> mono_;
  std::uint64_t margin_fast_ticks_ = 0;
  std::uint64_t buffer_fast_ticks_ = 0;
  std::uint64_t timeline_end_fast_tick_ = 0;
  bool audio_started_ = false;
  int volume_percent_ = 100;
};

}  // namespace pelomir
