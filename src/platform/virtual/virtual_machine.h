// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual machine: a simulated clock that moves only while the game
// waits, keys and other actions scheduled on that clock, the screen kept
// in memory and every note logged with its start. The same schedule gives
// the same screens, notes and samples, every time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

class VirtualMachine : public Machine {
 public:
  using Action = std::function<void(VirtualMachine&)>;

  // The clock starts at this tick count since midnight.
  explicit VirtualMachine(std::uint32_t start_clock_ticks = 0);

  std::uint64_t now_fast_ticks() override;
  void present(const Pixels& pixels) override;
  std::optional<KeyEvent> poll_key() override;
  void wait_until(std::uint64_t fast_tick) override;
  void play_note(const Note& note) override;
  void stop_sound() override;
  bool close_requested() override;

  // Runs `action` when the game waits at or after `at_fast_tick`: one
  // action per wait, in the order they were added, and the game runs on
  // until it waits again before the next one.
  void add_action(std::uint64_t at_fast_tick, Action action);
  // A key that arrives now.
  void press_key(const KeyEvent& event);
  // Once every action has run and the game waits again, close_requested()
  // turns true (the replay ends there).
  void end_when_actions_done(bool on);
  // After this much simulated time close_requested() turns true: a test
  // that forgot a key ends instead of hanging.
  void set_time_limit(std::uint64_t fast_ticks);
  // Instead of copying every picture presented, keep where it is and copy
  // it only when screen() is asked for (a shot, the end of a run). For a
  // presenter whose pixels outlive the machine's use of them and change
  // only while the game runs between two waits, as the game's screen does;
  // the picture is also kept once the machine decides to close.
  void read_screen_when_asked(bool on);

  bool actions_done() const;
  std::uint64_t start_fast_tick() const;
  const Pixels& screen() const;  // the last picture presented
  std::uint64_t present_count() const;
  const std::vector<Note>& notes() const;
  bool sound_stopped() const;

 private:
  struct Scheduled {
    std::uint64_t at_fast_tick;
    Action action;
  };
  std::uint64_t start_fast_tick_;
  std::uint64_t now_;
  std::uint64_t time_limit_;
  std::deque<Scheduled> actions_;
  std::deque<KeyEvent> keys_;
  // Copies the presenter's pixels into screen_ if they are not there yet.
  void keep_screen() const;

  // The last picture presented: screen_, or *presented_ while
  // screen_stale_ says it has not been copied yet.
  mutable Pixels screen_{};
  const Pixels* presented_ = nullptr;
  mutable bool screen_stale_ = false;
  bool read_when_asked_ = false;
  std::uint64_t presents_ = 0;
  std::vector<Note> notes_;
  bool sound_stopped_ = false;
  bool end_when_done_ = false;
  bool closing_ = false;
};

}  // namespace pelomir
