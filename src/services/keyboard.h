// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard as the game polls it: the keyboard buffer, the pending key,
// the key-press flag and the F2 binding. Key events come from the machine
// through pump_events (services/system.h).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "machine/machine.h"

namespace pelomir {

struct System;

inline constexpr std::size_t keyboard_buffer_size = 16;
inline constexpr std::uint8_t scan_f2 = 60;

struct Keyboard {
  std::deque<KeyEvent> buffer;      // at most keyboard_buffer_size keys
  std::optional<KeyEvent> pending;  // seen by key_waiting, not yet read
  bool key_pressed = false;         // set by every key going down
  bool f2_bound = false;
  bool f2_enabled = false;
  bool f2_due = false;  // an enabled F2 was pressed; the game takes it
};

// Puts one key event from the machine into the keyboard: sets the
// key-press flag, marks an enabled F2 as due, buffers the rest.
void deliver_key(Keyboard& keyboard, const KeyEvent& event);

bool key_waiting(System& system);
// "" when no key waits; one byte; or NUL and the scan code (also for the
// character code 224 with a scan code).
std::string read_key(System& system);
// Returns when a key goes down after the call began; the key stays.
void wait_for_key(System& system);

void bind_f2(System& system);
void enable_f2(System& system);
void disable_f2(System& system);
// True (once) when an enabled F2 was pressed.
bool take_f2(System& system);

}  // namespace pelomir
