// SPDX-License-Identifier: GPL-2.0-or-later
// The machine of the desktop game: an SDL window for the screen and the
// keyboard, an SDL audio stream for the speaker, and the real clock. SDL
// itself stays inside platform/sdl; callers see only the Machine.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "platform/sdl/stream_format.h"

namespace pelomir {

// The machine could not start (no display, no window); the message says
// why in words for the user.
class SdlStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the speaker ended up on: SDL's audio driver and the device format.
struct SoundOutput {
  std::string driver;  // "" when there is no sound at all
  StreamFormat format;
};

// How the machine starts; the defaults are a window and full loudness.
struct SdlStartOptions {
  bool fullscreen = false;   // as Alt+Enter leaves it: desktop full screen
  int volume_percent = 100;  // linear amplitude; 0 opens no sound device
};

class SdlMachine final : public Machine {
 public:
  // Opens the window and the sound; throws SdlStartError.
  explicit SdlMachine(const SdlStartOptions& options = {});
  ~SdlMachine() override;
  SdlMachine(const SdlMachine&) = delete;
  SdlMachine& operator=(const SdlMachine&) = delete;

  std::uint64_t now_fast_ticks() override;
  void present(const Pixels& pixels) override;
  std::optional<KeyEvent> poll_key() override;
  void wait_until(std::uint64_t fast_tick) override;
  // About 5 ms: a single look for a key (the game makes many between its
  // steps) must not hold the game up.
  std::uint64_t poll_fast_ticks() const override { return 3; }
  // About 0.1 s. A wait ends as soon as input (or, on X11, a closing
  // signal) arrives, so a key shows at once however long a poll is; this
  // bounds how late a signal is seen on other displays, and spares a
  // game that waits for a key 200 wake-ups a second.
  std::uint64_t longest_poll_fast_ticks() const override { return 58; }
  void play_note(const Note& note) override;
  void stop_sound() override;
  bool close_requested() override;
  void show_fatal_error(int error_number, const std::string& message) override;

  SoundOutput sound_output() const;

  // Gives the window its icon: a size x size square of RGBA bytes, row by
  // row (the front end draws it). A buffer of any other length is ignored.
  void set_window_icon(int size, const std::vector<std::uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A message for the desktop (UTF-8): code page 852 bytes are converted,
// text that already is UTF-8 stays as it is.
std::string desktop_text(std::string_view bytes);

}  // namespace pelomir
