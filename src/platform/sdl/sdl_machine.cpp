// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL machine: owns SDL's video, the window and the speaker, turns
// SDL's events into the key events and close request of the game, and
// keeps the real clock.
#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

#include "machine/code_page.h"
#include "machine/real_clock.h"
#include "machine/square_wave.h"
#include "platform/sdl/close_signals.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/trace.h"
#include "platform/sdl/video_subsystem.h"

namespace pelomir {
namespace {

// Keys beyond this many, not yet taken by the game, are dropped, as a
// full PC keyboard buffer drops them.
constexpr std::size_t key_queue_size = 64;
// Wake up at least this often even when nothing happens.
constexpr std::uint64_t longest_sleep_ms = 1000;
// How soon a picture waiting for a buffer is tried again.
constexpr int picture_retry_ms = 5;
// Asking the display for events costs a round of system calls. A poll
// this soon after the last look finds nothing new worth that cost...
constexpr std::uint64_t look_interval_fast_ticks = 1;
// ... and SDL is asked in full at least this often even when neither the
// connection nor Xlib's queue shows anything (a signal wakes the wait on
// its own; this only bounds anything else SDL makes up itself).
constexpr std::uint64_t pump_interval_fast_ticks = 582;  // about 1 s
// A sound stream that has not played out when it should have is looked
// at again after at most 2^10 ms.
constexpr std::uint64_t max_late_doublings = 10;

// The speaker's table of band-limited edges takes milliseconds to build;
// built on a thread of its own while SDL opens the sound device, it is
// ready when the stream's wave is made (a wave made while it is being
// built waits for it). Started only once the window shows its first
// picture: a second thread busy while the window opens holds that up.
// Without a thread the sound builds it itself.
std::future<void> build_wave_table() {
  try {
    return std::async(std::launch::async, [] {
      const SquareWave table_builder(default_sample_rate, 0);
    });
  } catch (const std::system_error&) {
    return {};
  }
}

std::uint64_t local_day_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::uint64_t seconds =
      static_cast<std::uint64_t>(local.tm_hour) * 3600 +
      static_cast<std::uint64_t>(local.tm_min) * 60 +
      static_cast<std::uint64_t>(local.tm_sec);
  return seconds * 1'000'000'000 + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::string desktop_text(std::string_view bytes) {
  const std::u32string decoded = utf8_decode(bytes);
  if (std::find(decoded.begin(), decoded.end(), U'\uFFFD') == decoded.end()) {
    return std::string(bytes);
  }
  return cp852_to_utf8(bytes);
}

struct SdlMachine::Impl {
  explicit Impl(const SdlStartOptions& options)
      : start_fast_ticks(fast_ticks_from_day_ns(local_day_ns())),
        start_counter(SDL_GetPerformanceCounter()),
        counter_hz(SDL_GetPerformanceFrequency()),
        video(options.fullscreen),
        audio(options.volume_percent) {
    SDL_StartTextInput();
    trace.mark("ready");
  }

  // The sound opens once the window shows its first picture (or when it
  // is first needed): the window does not wait for the sound device.
  void open_sound() {
    if (!audio.opened()) {
      if (!wave_table.valid()) {
        wave_table = build_wave_table();
      }
      audio.open(now());
      trace.mark("sound");
    }
    // Notes queued before the first picture lie within the stream's lag
    // of the clock, so they still sound at their own fast ticks.
    for (const Note& note : early_notes) {
      audio.add_note(note, now());
    }
    early_notes.clear();
  }

  // Parks the sound stream if it has played out; otherwise shortens a
  // sleep of `sleep_ms` so that the game looks again when it will have.
  int park_sound(int sleep_ms) {
    const std::optional<std::uint64_t> due = audio.park_when_quiet();
    if (!due) {
      late_park_looks = 0;
      return sleep_ms;
    }
    const std::uint64_t at = now();
    std::uint64_t ms = 0;
    if (*due > at) {
      late_park_looks = 0;
      ms = ms_covering(*due - at);
    } else {
      // A stream that renders late (a sound server still starting its
      // stream) is looked at after 1, 2, 4 ... ms, not every millisecond.
      ms = std::uint64_t{1} << std::min(late_park_looks, max_late_doublings);
      ++late_park_looks;
    }
    return static_cast<int>(std::min(static_cast<std::uint64_t>(sleep_ms), ms));
  }

  std::uint64_t now() const {
    return start_fast_ticks +
           fast_ticks_from_counter(SDL_GetPerformanceCounter() - start_counter,
                                   counter_hz);
  }

  void push(const KeyEvent& event) {
    trace.key(event);
    if (keys.size() < key_queue_size) {
      keys.push_back(event);
    }
  }

  void take(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closing = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          closing = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          video.redraw();
          display_unread = true;
        }
        break;
      case SDL_KEYDOWN: {
        const KeyDown down = translate_key_down(event.key);
        if (down.toggles_fullscreen) {
          if (event.key.repeat == 0) {
            video.toggle_fullscreen();
            display_unread = true;
          }
          text_scan = 0;
          break;
        }
        text_scan = down.event.scan;
        push(down.event);
        break;
      }
      case SDL_TEXTINPUT:
        for (const KeyEvent& key : translate_text(event.text.text, text_scan)) {
          push(key);
        }
        text_scan = 0;
        break;
      default:
        break;
    }
  }

  // Takes in every event SDL has. A redraw on the way may read more off
  // the connection, and marks that for the next wait.
  void drain() {
    display_unread = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      take(event);
    }
    take_signals();
    last_pump_fast_tick = last_look_fast_tick = now();
  }

  void take_signals() {
    if (signals.taken()) {
      closing = true;
    }
  }

  // Whether the display may have sent events SDL has not taken in: Xlib
  // holds some, or the connection is readable (`check_connection`; a wait
  // that polls the connection anyway sees that itself).
  bool display_may_have_events(int fd, bool check_connection) {
    if (video.display_events_queued()) {
      return true;
    }
    if (!check_connection) {
      return false;
    }
    pollfd connection{fd, POLLIN, 0};
    return poll(&connection, 1, 0) != 0;
  }

  // Takes in what there is at the cost it needs: asking SDL in full (a
  // round of system calls) only when the display may have sent something
  // or SDL was last asked long ago, else only the events SDL already
  // holds. Without an X11 connection SDL is asked in full.
  void look(bool check_connection) {
    const int fd = video.connection_fd();
    if (fd < 0 || now() >= last_pump_fast_tick + pump_interval_fast_ticks ||
        display_may_have_events(fd, check_connection)) {
      drain();
      return;
    }
    display_unread = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT,
                          SDL_LASTEVENT) > 0) {
      take(event);
    }
    take_signals();
    last_look_fast_tick = now();
  }

  bool looked_just_now() {
    return now() < last_look_fast_tick + look_interval_fast_ticks;
  }

  // Sleeps on the X11 connection; events arrive there. Anything SDL's
  // drawing may have read off the connection meanwhile is taken in first.
  void wait_on_connection(int fd, int sleep_ms) {
    if (display_unread ||
        now() >= last_pump_fast_tick + pump_interval_fast_ticks) {
      // The poll below sees a readable connection itself.
      look(false);
      if (closing || !keys.empty()) {
        return;
      }
    }
    pollfd waits[2] = {{fd, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
    const nfds_t count = signals.fd() >= 0 ? 2 : 1;
    const int ready = poll(waits, count, sleep_ms);
    if (ready > 0 && waits[0].revents != 0) {
      drain();
    } else if (ready > 0) {
      take_signals();
      last_look_fast_tick = now();
    } else {
      last_look_fast_tick = now();
    }
  }

  Trace trace;  // first, so that its start is stamped before SDL starts
  CloseSignals signals;
  const std::uint64_t start_fast_ticks;
  const Uint64 start_counter;
  const Uint64 counter_hz;
  VideoSubsystem subsystem;
  std::future<void> wave_table;  // started with the sound
  SdlVideo video;
  SdlAudio audio;
  std::deque<KeyEvent> keys;
  std::uint8_t text_scan = 0;  // the scan code of the key whose text comes
  std::uint64_t last_pump_fast_tick = 0;  // SDL last asked for events
  std::uint64_t last_look_fast_tick = 0;  // last known to have none
  bool display_unread = true;             // drawing may have read events unseen
  bool closing = false;
  std::uint64_t late_park_looks = 0;  // looks at a stream past its due
  // Notes queued before the first picture, for the sound opened after it.
  std::vector<Note> early_notes;
  bool presented = false;
};

SdlMachine::SdlMachine(const SdlStartOptions& options)
    : impl_(std::make_unique<Impl>(options)) {}

SdlMachine::~SdlMachine() = default;

std::uint64_t SdlMachine::now_fast_ticks() {
  return impl_->now();
}

void SdlMachine::present(const Pixels& pixels) {
  impl_->trace.present(impl_->video.show(pixels));
  impl_->trace.changed(impl_->video.changed());
  impl_->display_unread = true;
  impl_->presented = true;
  impl_->open_sound();
}

std::optional<KeyEvent> SdlMachine::poll_key() {
  if (impl_->keys.empty() && !impl_->looked_just_now()) {
    impl_->look(true);
  }
  if (impl_->keys.empty()) {
    return std::nullopt;
  }
  const KeyEvent key = impl_->keys.front();
  impl_->keys.pop_front();
  return key;
}

void SdlMachine::wait_until(std::uint64_t fast_tick) {
  if (impl_->closing || !impl_->keys.empty()) {
    return;
  }
  const std::uint64_t now = impl_->now();
  if (fast_tick <= now) {
    return;
  }
  // A wait lets the notes queued before the first picture sound now.
  if (!impl_->early_notes.empty()) {
    impl_->open_sound();
  }
  // A picture that found every buffer with the compositor (a compositor
  // slow to give them back during an animation) is shown now if one is
  // free again, else looked for again shortly: at a prompt where nothing
  // blinks, nothing else would show it.
  if (impl_->video.picture_waiting()) {
    impl_->video.redraw();
  }
  int sleep_ms = impl_->park_sound(static_cast<int>(
      std::min(ms_covering(fast_tick - now), longest_sleep_ms)));
  if (impl_->video.picture_waiting()) {
    sleep_ms = std::min(sleep_ms, picture_retry_ms);
  }
  const int fd = impl_->video.connection_fd();
  if (fd >= 0) {
    // SDL's own wait asks the X server for events three times over; a
    // sleep on the connection is most of what a waiting prompt saves.
    impl_->wait_on_connection(fd, sleep_ms);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, sleep_ms) != 0) {
    impl_->take(event);
    impl_->drain();
  } else {
    impl_->take_signals();
    impl_->last_look_fast_tick = impl_->now();
  }
}

void SdlMachine::play_note(const Note& note) {
  const std::uint64_t now = impl_->now();
  impl_->trace.note(note, now);
  // Before the first picture the note waits for it: the window does not
  // wait for the sound device.
  if (!impl_->presented && !impl_->audio.opened()) {
    impl_->early_notes.push_back(note);
    return;
  }
  impl_->open_sound();
  impl_->audio.add_note(note, now);
}

void SdlMachine::stop_sound() {
  impl_->early_notes.clear();
  impl_->audio.stop(impl_->now());
}

bool SdlMachine::close_requested() {
  impl_->take_signals();
  return impl_->closing;
}

void SdlMachine::show_fatal_error(int error_number,
                                  const std::string& message) {
  const std::string text =
      "Napaka " + std::to_string(error_number) + ": " + desktop_text(message);
  impl_->signals.end_at_once();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pelomir", text.c_str(),
                           impl_->video.window());
}

void SdlMachine::set_window_icon(int size,
                                 const std::vector<std::uint8_t>& rgba) {
  if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * size * 4) {
    return;
  }
  // SDL copies the pixels into the window's icon; the surface only lends
  // them for the call.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba.data()), size, size, 32, size * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) {
    return;
  }
  SDL_SetWindowIcon(impl_->video.window(), icon);
  SDL_FreeSurface(icon);
}

SoundOutput SdlMachine::sound_output() const {
  // Asked before the first picture, the sound opens now to be told.
  impl_->open_sound();
  return impl_->audio.output();
}

}  // namespace pelomir
