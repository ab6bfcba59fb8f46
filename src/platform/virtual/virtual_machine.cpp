// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual machine: time moves only inside wait_until, and only up to
// the next scheduled action, so a replay or a test sees exactly the same
// run every time.
#include "platform/virtual/virtual_machine.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pelomir {

VirtualMachine::VirtualMachine(std::uint32_t start_clock_ticks)
    : start_fast_tick_(std::uint64_t{start_clock_ticks} *
                       fast_ticks_per_clock_tick),
      now_(start_fast_tick_),
      time_limit_(std::numeric_limits<std::uint64_t>::max()) {}

std::uint64_t VirtualMachine::now_fast_ticks() {
  return now_;
}

void VirtualMachine::present(const Pixels& pixels) {
  if (read_when_asked_) {
    presented_ = &pixels;
    screen_stale_ = true;
  } else {
    screen_ = pixels;
  }
  ++presents_;
}

void VirtualMachine::keep_screen() const {
  if (screen_stale_) {
    screen_ = *presented_;
    screen_stale_ = false;
  }
}

std::optional<KeyEvent> VirtualMachine::poll_key() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  const KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void VirtualMachine::wait_until(std::uint64_t fast_tick) {
  if (!actions_.empty() && actions_.front().at_fast_tick <= now_) {
    // One action per wait: the game gets to react to it before the next.
    Action action = std::move(actions_.front().action);
    actions_.pop_front();
    if (action) {
      action(*this);
    }
    return;
  }
  if (actions_.empty() && end_when_done_) {
    // The game only ends from here on: its last picture is kept before
    // anything of the game goes away.
    closing_ = true;
    keep_screen();
    return;
  }
  std::uint64_t target = fast_tick;
  if (!actions_.empty()) {
    target = std::min(target, actions_.front().at_fast_tick);
  }
  const std::uint64_t elapsed_limit = time_limit_;
  const std::uint64_t limit_tick =
      elapsed_limit >
              std::numeric_limits<std::uint64_t>::max() - start_fast_tick_
          ? std::numeric_limits<std::uint64_t>::max()
          : start_fast_tick_ + elapsed_limit;
  target = std::min(target, limit_tick);
  now_ = std::max(now_, target);
  if (now_ >= limit_tick) {
    keep_screen();
  }
}

void VirtualMachine::play_note(const Note& note) {
  notes_.push_back(note);
}

void VirtualMachine::stop_sound() {
  sound_stopped_ = true;
}

bool VirtualMachine::close_requested() {
  return closing_ || now_ - start_fast_tick_ >= time_limit_;
}

void VirtualMachine::add_action(std::uint64_t at_fast_tick, Action action) {
  actions_.push_back(Scheduled{at_fast_tick, std::move(action)});
}

void VirtualMachine::press_key(const KeyEvent& event) {
  keys_.push_back(event);
}

void VirtualMachine::end_when_actions_done(bool on) {
  end_when_done_ = on;
}

void VirtualMachine::set_time_limit(std::uint64_t fast_ticks) {
  time_limit_ = fast_ticks;
}

void VirtualMachine::read_screen_when_asked(bool on) {
  keep_screen();
  read_when_asked_ = on;
}

bool VirtualMachine::actions_done() const {
  return actions_.empty();
}

std::uint64_t VirtualMachine::start_fast_tick() const {
  return start_fast_tick_;
}

const Pixels& VirtualMachine::screen() const {
  keep_screen();
  return screen_;
}

std::uint64_t VirtualMachine::present_count() const {
  return presents_;
}

const std::vector<Note>& VirtualMachine::notes() const {
  return notes_;
}

bool VirtualMachine::sound_stopped() const {
  return sound_stopped_;
}

}  // namespace pelomir
