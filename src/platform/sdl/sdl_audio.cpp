// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker. The audio callback pulls samples from a SquareWave whose
// sample 0 is pinned to a fast tick of the game's clock, so every note
// sounds at its exact fast tick, whatever the game is drawing. The stream
// runs a small lag behind the game's clock: a note is handed over when
// it is queued, before it is due, so it is in the timeline before the
// callback renders its first sample. The device's clock and the game's
// drift apart slowly, so the stream is pinned afresh whenever a note
// follows a silence; notes played back to back share one stream. While
// nothing sounds the stream is parked: the game thread holds the device's
// lock, so SDL's audio thread sleeps on it instead of waking 43 times a
// second to play silence, and the next note lets it go (the timing of
// both is in stream_schedule.h).
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/messages.h"
#include "machine/real_clock.h"
#include "platform/sdl/stream_schedule.h"
#include "platform/sdl/volume.h"

namespace pelomir {
namespace {

constexpr int wanted_rate_hz = default_sample_rate;
// A buffer of about 23 ms: a running stream wakes 43 times a second.
constexpr Uint16 wanted_samples = 1024;
const char* const silent_driver = "dummy";

StreamFormat stream_format_of(const SDL_AudioSpec& spec) {
  StreamFormat format;
  format.rate_hz = spec.freq;
  format.channels = spec.channels;
  format.bits = SDL_AUDIO_BITSIZE(spec.format);
  format.is_float = SDL_AUDIO_ISFLOAT(spec.format) != 0;
  format.is_signed = SDL_AUDIO_ISSIGNED(spec.format) != 0;
  format.big_endian = SDL_AUDIO_ISBIGENDIAN(spec.format) != 0;
  return format;
}

// Fast ticks (rounded up) that `samples` take at `rate_hz`.
std::uint64_t fast_ticks_of_samples(std::uint64_t samples, int rate_hz) {
  const std::uint64_t rate = static_cast<std::uint64_t>(rate_hz);
  return (samples * timer_input_count_hz + rate * timer_counts_per_fast_tick -
          1) /
         (rate * timer_counts_per_fast_tick);
}

}  // namespace

SdlAudio::SdlAudio(int volume_percent)
    : volume_percent_(std::clamp(volume_percent, 0, full_volume_percent)) {}

void SdlAudio::open(std::uint64_t now_fast_ticks) {
  if (opened_) {
    return;
  }
  opened_ = true;
  // Silence asked for: not even SDL's audio starts.
  if (volume_percent_ == 0) {
    return;
  }
  if (open_device(now_fast_ticks)) {
    return;
  }
  const std::string why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, silent_driver,
                          SDL_HINT_OVERRIDE);
  const bool silent = open_device(now_fast_ticks);
  if (!silent) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const std::string notice =
      silent ? format_message(_("no sound device (%s); playing silently"),
                              why.c_str())
             : format_message(_("no sound device (%s); playing without sound"),
                              why.c_str());
  std::fprintf(stderr, "pelomir: %s\n", notice.c_str());
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
    // A parked audio thread must run again to see that it is to end.
    unpark();
    SDL_CloseAudioDevice(device_);
  }
  if (audio_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudio::open_device(std::uint64_t now_fast_ticks) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = wanted_rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = wanted_samples;
  wanted.callback = &SdlAudio::fill;
  wanted.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &have,
                                SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (device_ == 0) {
    return false;
  }
  audio_started_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  output_.driver = driver != nullptr ? driver : "";
  output_.format = stream_format_of(have);
  mono_.assign(have.samples, 0);
  timing_.rate_hz = have.freq;
  timing_.buffer_fast_ticks = fast_ticks_of_samples(have.samples, have.freq);
  // The callback renders a buffer ahead of the moment it is called, and
  // may be called late and then twice in a row.
  timing_.lag_fast_ticks = 2 * timing_.buffer_fast_ticks + 4;
  origin_fast_tick_ =
      now_fast_ticks - std::min(now_fast_ticks, timing_.lag_fast_ticks);
  wave_ = std::make_unique<SquareWave>(have.freq, origin_fast_tick_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SDLCALL SdlAudio::fill(void* user, Uint8* stream, int length) {
  SdlAudio& audio = *static_cast<SdlAudio*>(user);
  const std::size_t frames =
      static_cast<std::size_t>(length) /
      static_cast<std::size_t>(bytes_per_frame(audio.output_.format));
  if (audio.mono_.size() < frames) {
    audio.mono_.resize(frames);
  }
  // Between notes the stream stands still and plays silence; the next
  // note pins it to the clock again (add_note).
  if (audio.quiet()) {
    std::fill_n(audio.mono_.begin(), frames, std::int16_t{0});
  } else {
    audio.wave_->render(audio.mono_.data(), frames);
    scale_samples(audio.mono_.data(), frames, audio.volume_percent_);
  }
  write_stream(audio.output_.format, audio.mono_.data(), frames, stream);
}

StreamClock SdlAudio::stream_clock() const {
  return StreamClock{origin_fast_tick_, wave_->samples_rendered(), parked_};
}

bool SdlAudio::quiet() const {
  return stream_quiet(stream_clock(), timeline_end_fast_tick_, timing_.rate_hz);
}

double SdlAudio::stream_position_fast_tick() const {
  return stream_fast_tick(origin_fast_tick_, wave_->samples_rendered(),
                          timing_.rate_hz);
}

void SdlAudio::add_note(const Note& note, std::uint64_t now_fast_ticks) {
  if (device_ == 0) {
    return;
  }
  SDL_LockAudioDevice(device_);
  // A note after a silence starts a fresh stream whose next sample lies
  // the lag behind the clock; later notes follow on the same stream.
  const NotePlace place =
      place_note(timing_, stream_clock(), timeline_end_fast_tick_,
                 note.start_fast_tick, now_fast_ticks);
  if (place.restart) {
    origin_fast_tick_ = place.origin_fast_tick;
    wave_ = std::make_unique<SquareWave>(timing_.rate_hz, origin_fast_tick_);
  }
  wave_->add_note(note);
  timeline_end_fast_tick_ =
      note.start_fast_tick + note.tone_fast_ticks + note.gap_fast_ticks;
  SDL_UnlockAudioDevice(device_);
  unpark();
}

std::optional<std::uint64_t> SdlAudio::park_when_quiet() {
  if (device_ == 0 || parked_) {
    return std::nullopt;
  }
  SDL_LockAudioDevice(device_);
  if (quiet()) {
    // The callback has rendered the last sound; the audio thread hands
    // that buffer to the device and then waits for the lock kept here.
    parked_ = true;
    return std::nullopt;
  }
  SDL_UnlockAudioDevice(device_);
  return park_due_fast_tick(timing_, timeline_end_fast_tick_);
}

void SdlAudio::unpark() {
  if (parked_) {
    parked_ = false;
    SDL_UnlockAudioDevice(device_);
  }
}

void SdlAudio::stop(std::uint64_t now_fast_ticks) {
  if (device_ == 0) {
    return;
  }
  // A parked stream has nothing left to sound.
  if (parked_) {
    unpark();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    return;
  }
  SDL_LockAudioDevice(device_);
  wave_->stop_at(now_fast_ticks);
  // The stream lags the clock: what sounded up to the stop is still to
  // be rendered, and then to be played by the device.
  const double last_sound = static_cast<double>(std::min(
      timeline_end_fast_tick_ + stream_tail_fast_ticks, now_fast_ticks));
  const bool sounding = !quiet();
  bool rendering = sounding && stream_position_fast_tick() < last_sound;
  SDL_UnlockAudioDevice(device_);
  // ... but that never holds the end of the program for long.
  const Uint64 deadline_ms = SDL_GetTicks64() + 250;
  while (rendering && SDL_GetTicks64() < deadline_ms) {
    SDL_Delay(2);
    SDL_LockAudioDevice(device_);
    rendering = !quiet() && stream_position_fast_tick() < last_sound;
    SDL_UnlockAudioDevice(device_);
  }
  if (sounding) {
    SDL_Delay(static_cast<Uint32>(ms_covering(2 * timing_.buffer_fast_ticks)));
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace pelomir
