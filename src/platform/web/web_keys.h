// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's keyboard as the PC keyboard the game knows: a keydown's
// KeyboardEvent.key and modifiers become the PC's character and scan
// codes (code page 852 for the letters), and the page learns whether the
// key is the game's, so that the browser keeps every key the game leaves.
#pragma once

#include <optional>
#include <string_view>

#include "machine/machine.h"

namespace pelomir {

// What a keydown event tells: its `key` (UTF-8) and its modifiers.
struct BrowserKey {
  std::string_view key;
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool alt_graph = false;  // getModifierState("AltGraph")
  bool repeat = false;
  bool composing = false;  // part of an input method's composition
};

struct WebKeyDown {
  std::optional<KeyEvent> event;    // what reaches the game, if anything
  bool prevent_default = false;     // the game's key: the browser must not act
  bool toggles_fullscreen = false;  // Alt+Enter: the page's, not the game's
};

WebKeyDown translate_browser_key(const BrowserKey& key);

// Whether a keydown may start the game at the start prompt: any key but a
// modifier alone, a browser shortcut (Ctrl, Meta), the browser's own
// function keys (F5 reload, F11 full screen, F12 tools) or Tab, which
// takes the focus to the page's buttons.
bool starts_game(const BrowserKey& key);

}  // namespace pelomir
