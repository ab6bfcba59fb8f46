// SPDX-License-Identifier: GPL-2.0-or-later
// Drives the SDL machine the way the game does, for the real-window test:
// a known picture and a few changes to it, the tone "O6C32", keys read
// back as the game reads them, and the end by the window's close button. It
// reports each step on stdout, one line at a time, for the test script to
// follow.
//
// Usage: sdl_machine_probe OUTPUT_DIR (the pictures go there as PNGs)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "draw/screen.h"
#include "platform/sdl/sdl_machine.h"
#include "replay/screenshot.h"
#include "services/keyboard.h"
#include "services/music.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Sixteen boxes of 160x120 in the palette's colours, shifted by
// `first_colour`, and a square of one-pixel checks that only a crisp,
// whole-number scaling keeps intact.
void draw_picture(GraphicsScreen& screen, int first_colour, int check_a,
                  int check_b) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int colour = (first_colour + row * 4 + column) % 16;
      fill_box(screen, column * 160, row * 120, column * 160 + 159,
               row * 120 + 119, colour);
    }
  }
  for (int y = 200; y < 264; ++y) {
    for (int x = 280; x < 344; ++x) {
      set_pixel(screen, x, y, (x + y) % 2 == 0 ? check_a : check_b);
    }
  }
}

void show_and_save(System& system, const std::string& path) {
  present_if_changed(system);
  const std::string error = write_screen_png(system.screen.pixels, path);
  if (!error.empty()) {
    say("error " + error);
  }
}

std::string describe(const std::string& key) {
  std::string text;
  for (const char byte : key) {
    if (!text.empty()) {
      text += ' ';
    }
    text += std::to_string(static_cast<unsigned char>(byte));
  }
  return text;
}

// Milliseconds since the test script started the program, when it says.
std::string since_start_ms() {
  const char* start = std::getenv("PROBE_START_NS");
  if (start == nullptr) {
    return "?";
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double now_ns =
      static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
  const double ms = (now_ns - std::strtod(start, nullptr)) / 1e6;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

// Every key read up to Enter, as "27 | 0 60 | 13".
std::string keys_up_to_enter(System& system) {
  std::string keys;
  for (;;) {
    if (!key_waiting(system)) {
      continue;
    }
    const std::string key = read_key(system);
    keys += keys.empty() ? "" : " | ";
    keys += describe(key);
    if (key == "\r") {
      return keys;
    }
  }
}

void run_probe(System& system, const SdlMachine& machine,
               const std::string& dir) {
  const SoundOutput sound = machine.sound_output();
  say("sound " + (sound.driver.empty() ? "none" : sound.driver) + " " +
      std::to_string(sound.format.rate_hz) + " " +
      std::to_string(sound.format.channels) + " " + format_name(sound.format));

  open_screen(system.screen);
  draw_picture(system.screen, 0, 15, 0);
  show_and_save(system, dir + "/picture1.png");
  say("first picture after " + since_start_ms() + " ms");
  play_music(system, "O6C32");
  say("ready 1");

  // The first key ends the wait; then every key up to Enter is read back.
  wait_for_key(system);
  say("keys " + keys_up_to_enter(system));

  // A few changes on the same picture: only they are sent on.
  fill_box(system.screen, 100, 100, 123, 119, 13);
  set_pixel(system.screen, 500, 400, 14);
  set_pixel(system.screen, 281, 201, 9);
  show_and_save(system, dir + "/picture2.png");
  say("ready 2");

  // A shift key alone ends the wait and leaves nothing to read.
  wait_for_key(system);
  say(std::string("after the press ") +
      (key_waiting(system) ? "a key waits" : "nothing waits"));
  say("keys " + keys_up_to_enter(system));
  say("ready 3");

  // Only the close button ends this wait.
  for (;;) {
    idle_poll(system);
  }
}

}  // namespace
}  // namespace pelomir

int main(int argc, char** argv) {
  using namespace pelomir;
  if (argc != 2) {
    std::fprintf(stderr, "usage: sdl_machine_probe OUTPUT_DIR\n");
    return 2;
  }
  try {
    SdlMachine machine;
    System system(machine);
    try {
      run_probe(system, machine, argv[1]);
    } catch (const ProgramEnded& end) {
      machine.stop_sound();
      say(end.window_closed ? "closed" : "ended " + end.message);
      return end.error_number == 0 ? 0 : 1;
    }
  } catch (const SdlStartError& error) {
    std::fprintf(stderr, "sdl_machine_probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
