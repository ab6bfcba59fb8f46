// The speaker. The audio callback pulls samples from a SquareWave whose
// sample 0 is pinned to a fast tick of the game's clock, so every note
// sounds at its exact fast tick, whatever the game is drawing. The stream
// runs a small margin behind the game's clock: a note is handed over when
// it is queued, before it is due, so it is in the timeline before the
// callback renders its first sample. The device's clock and the game's
// drift apart slowly, so the stream is pinned afresh whenever a note
// follows a silence; notes played back to back share one stream.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/real_clock.h"

namespace pelomir {
namespace {

constexpr int wanted_rate_hz = default_sample_rate;
// A buffer of about 23 ms: the audio thread wakes 43 times a second.
constexpr Uint16 wanted_samples = 1024;
// The last edges of a note ring on for a few samples after it ends.
constexpr std::uint64_t tail_fast_ticks = 2;
const char* const silent_driver = "dummy";
constexpr int full_volume_percent = 100;

// The loudness: the amplitude scales linearly with the volume.
void scale_samples(std::int16_t* samples, std::size_t count,
                   int volume_percent) {
  if (volume_percent == full_volume_percent) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(samples[i] * volume_percent /
                                           full_volume_percent);
  }
}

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

SdlAudio::SdlAudio(std::uint64_t now_fast_ticks, int volume_percent)
    : volume_percent_(std::clamp(volume_percent, 0, full_volume_percent)) {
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
  std::fprintf(stderr, "pelomir: no sound device (%s); playing %s\n",
               why.c_str(), silent ? "silently" : "without sound");
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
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
  buffer_fast_ticks_ = fast_ticks_of_samples(have.samples, have.freq);
  // The callback renders a buffer ahead of the moment it is called, and
  // may be called late and then twice in a row.
  margin_fast_ticks_ = 2 * buffer_fast_ticks_ + 4;
  wave_ = std::make_unique<SquareWave>(
      have.freq, now_fast_ticks - std::min(now_fast_ticks, margin_fast_ticks_));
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

bool SdlAudio::quiet() const {
  return stream_fast_tick() >=
         static_cast<double>(timeline_end_fast_tick_ + tail_fast_ticks);
}

double SdlAudio::stream_fast_tick() const {
  return wave_->fast_tick_of_sample(wave_->samples_rendered());
}

void SdlAudio::add_note(const Note& note, std::uint64_t now_fast_ticks) {
  if (device_ == 0) {
    return;
  }
  SDL_LockAudioDevice(device_);
  // A note after a silence starts a fresh stream whose next sample lies
  // the margin behind the clock; later notes follow on the same stream.
  if (quiet()) {
    wave_ = std::make_unique<SquareWave>(
        output_.format.rate_hz,
        now_fast_ticks - std::min(now_fast_ticks, margin_fast_ticks_));
  }
  wave_->add_note(note);
  timeline_end_fast_tick_ =
      note.start_fast_tick + note.tone_fast_ticks + note.gap_fast_ticks;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stop(std::uint64_t now_fast_ticks) {
  if (device_ == 0) {
    return;
  }
  SDL_LockAudioDevice(device_);
  wave_->stop_at(now_fast_ticks);
  // The stream lags the clock: what sounded up to the stop is still to
  // be rendered, and then to be played by the device.
  const double last_sound = static_cast<double>(
      std::min(timeline_end_fast_tick_ + tail_fast_ticks, now_fast_ticks));
  const bool sounding = !quiet();
  bool rendering = sounding && stream_fast_tick() < last_sound;
  SDL_UnlockAudioDevice(device_);
  // ... but that never holds the end of the program for long.
  const Uint64 deadline_ms = SDL_GetTicks64() + 250;
  while (rendering && SDL_GetTicks64() < deadline_ms) {
    SDL_Delay(2);
    SDL_LockAudioDevice(device_);
    rendering = !quiet() && stream_fast_tick() < last_sound;
    SDL_UnlockAudioDevice(device_);
  }
  if (sounding) {
    SDL_Delay(static_cast<Uint32>(ms_covering(2 * buffer_fast_ticks_)));
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace pelomir
