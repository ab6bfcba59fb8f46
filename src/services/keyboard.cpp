// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard as the game polls it. deliver_key plays the part of the
// keyboard interrupt (key-press flag, the F2 binding, the bounded buffer);
// the rest is what the game calls between its waits.
#include "services/keyboard.h"

#include "services/system.h"

namespace pelomir {
namespace {

constexpr std::uint8_t extended_prefix_code = 224;

bool is_bound_f2(const Keyboard& keyboard, const KeyEvent& event) {
  return keyboard.f2_bound && keyboard.f2_enabled && event.code == 0 &&
         event.scan == scan_f2;
}

std::optional<KeyEvent> take_key(Keyboard& keyboard) {
  if (keyboard.pending) {
    const KeyEvent key = *keyboard.pending;
    keyboard.pending.reset();
    return key;
  }
  if (keyboard.buffer.empty()) {
    return std::nullopt;
  }
  const KeyEvent key = keyboard.buffer.front();
  keyboard.buffer.pop_front();
  return key;
}

}  // namespace

void deliver_key(Keyboard& keyboard, const KeyEvent& event) {
  keyboard.key_pressed = true;
  if (event.press_only) {
    return;
  }
  if (is_bound_f2(keyboard, event)) {
    keyboard.f2_due = true;
    return;
  }
  // A full buffer drops the key, as the PC's does.
  if (keyboard.buffer.size() < keyboard_buffer_size) {
    keyboard.buffer.push_back(event);
  }
}

bool key_waiting(System& system) {
  Keyboard& keyboard = system.keyboard;
  if (keyboard.pending) {
    return true;
  }
  pump_events(system);
  if (!keyboard.buffer.empty()) {
    keyboard.pending = keyboard.buffer.front();
    keyboard.buffer.pop_front();
    return true;
  }
  // Every waiting loop of the game polls here: a poll that finds nothing
  // lets a little time pass instead of spinning.
  idle_poll(system);
  return false;
}

std::string read_key(System& system) {
  pump_events(system);
  const std::optional<KeyEvent> key = take_key(system.keyboard);
  if (!key) {
    return "";
  }
  const bool extended =
      key->code == 0 || (key->code == extended_prefix_code && key->scan != 0);
  if (extended) {
    return std::string{'\0', static_cast<char>(key->scan)};
  }
  return std::string(1, static_cast<char>(key->code));
}

void wait_for_key(System& system) {
  // Keys that reached the machine before the call must not end the wait.
  pump_events(system);
  system.keyboard.key_pressed = false;
  while (!system.keyboard.key_pressed) {
    idle_poll(system);
  }
}

void bind_f2(System& system) {
  system.keyboard.f2_bound = true;
}

void enable_f2(System& system) {
  system.keyboard.f2_enabled = true;
}

void disable_f2(System& system) {
  system.keyboard.f2_enabled = false;
}

bool take_f2(System& system) {
  const bool due = system.keyboard.f2_due;
  system.keyboard.f2_due = false;
  return due;
}

}  // namespace pelomir
