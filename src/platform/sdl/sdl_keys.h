// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop keyboard as the PC keyboard the game knows: special keys by
// their physical position with the PC's character and scan codes, typed
// characters from SDL's text input as code page 852 bytes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

// The PC scan code (set 1) of a physical key; 0 when it has none.
std::uint8_t pc_scan_code(SDL_Scancode scancode);

struct KeyDown {
  KeyEvent event;                   // press_only when the key's text follows
  bool toggles_fullscreen = false;  // Alt+Enter: not for the game
};

KeyDown translate_key_down(const SDL_KeyboardEvent& key);

// Each character of typed UTF-8 text that code page 852 has, as a key
// event with the scan code of the key that went down before it.
std::vector<KeyEvent> translate_text(const char* utf8, std::uint8_t scan);

}  // namespace pelomir
