// SPDX-License-Identifier: GPL-2.0-or-later
// PC key events for key names and typed characters: the character code
// and scan code a PC keyboard with a Slovene layout reports for a key.
// Replay scripts and the desktop's key and text events both go through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/machine.h"

namespace pelomir {

// The character code of Esc, the key that leaves the game.
inline constexpr std::uint8_t esc_code = 27;

// Esc, Enter, Backspace, Tab, Space, F1 to F10, Left, Right, Up, Down,
// Home, End, Shift (a press only); names match regardless of case.
std::optional<KeyEvent> pc_key_from_name(std::string_view name);

// A character as typed: its code page 852 byte, with the scan code of the
// key that gives it on the Slovene layout (0 for a character no key
// gives, as the Alt and number pad entry reports it). No byte, no event.
std::optional<KeyEvent> pc_key_from_character(char32_t character);

}  // namespace pelomir
