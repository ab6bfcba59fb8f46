// SPDX-License-Identifier: GPL-2.0-or-later
// The machine of the web edition: a canvas for the screen, the page's
// keydown events for the keyboard, Web Audio for the speaker, the
// browser's clock, and the browser's storage (IndexedDB under the game's
// working directory) for the word file. The page around it (page.js,
// built into the module) owns the buttons; this side owns the game's
// view of them. Built with Emscripten and Asyncify, so the game's waits
// become sleeps that hand the browser back its thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/web/note_schedule.h"
#include "platform/web/web_keys.h"

namespace pelomir {

class WebMachine final : public Machine {
 public:
  // Mounts the browser's storage as the working directory and hooks the
  // page's keys. One machine per page.
  WebMachine();
  ~WebMachine() override;
  WebMachine(const WebMachine&) = delete;
  WebMachine& operator=(const WebMachine&) = delete;

  // Shows "Pritisni tipko za začetek" (the first time) or the "Nova igra"
  // button (after a game) and returns once the player starts; the key or
  // click that starts never reaches the game.
  void wait_for_start(bool first);
  // A fresh game: a black screen, no keys waiting, no notes logged.
  void begin_game();
  // The game is over: its picture goes, as the desktop's display mode
  // does, and the page's keys go back to the browser.
  void end_game();

  std::uint64_t now_fast_ticks() override;
  void present(const Pixels& pixels) override;
  std::optional<KeyEvent> poll_key() override;
  void wait_until(std::uint64_t fast_tick) override;
  // About 5 ms, as on the desktop. A wait that polls for nothing but a
  // key may stretch to a second: a key ends every wait at once, and a
  // page is never asked to close, so nothing else needs a look.
  std::uint64_t poll_fast_ticks() const override { return 3; }
  std::uint64_t longest_poll_fast_ticks() const override { return 582; }
  void play_note(const Note& note) override;
  void stop_sound() override;
  bool close_requested() override { return false; }
  void show_fatal_error(int error_number, const std::string& message) override;
  // An own word's append is made under the lock of every tab's store,
  // on the file as stored at that moment.
  void word_file_change_begins(const std::string& path) override;
  void word_file_change_ended() override;
  int word_file_appended(const std::string& path) override;

  // The word a friend's link to the page brought for the game that starts
  // now (UTF-8, as the link's code gave it), or empty; taken once.
  std::string take_given_word();

  // A keydown on the page while a game runs.
  WebKeyDown key_down(const BrowserKey& key);

 private:
  std::uint64_t start_fast_ticks_ = 0;
  double start_performance_ms_ = 0.0;
  std::uint64_t game_start_fast_tick_ = 0;
  bool playing_ = false;
  Pixels shown_{};
  std::vector<std::uint32_t> rgba_;
  std::deque<KeyEvent> keys_;
  NoteSchedule schedule_;
};

}  // namespace pelomir
