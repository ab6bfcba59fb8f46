// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keyboard for phones and tablets: the Slovene layout's
// letter keys in their QWERTZ order with Č, Š and Ž of their own, and a
// row of the keys the game reads besides letters. Each key stands for a
// physical key by its KeyboardEvent.key, so a tap takes the keydown's own
// road (translate_browser_key) to the game: the same PC codes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "machine/machine.h"

namespace pelomir {

struct ScreenKey {
  const char* label;  // what the button shows, UTF-8
  // Its accessible name where the label is a sign or empty; else null and
  // the label names it.
  const char* name;
  const char* key;  // the physical key's KeyboardEvent.key
  int row;          // 0 to 3, from the top
  int column;       // the first of its columns on the grid of half keys
  int span;         // how many half keys wide
};

// The keys, row by row, left to right.
std::span<const ScreenKey> screen_keys();

// What the game receives from a key: what its physical key gives.
std::optional<KeyEvent> screen_key_event(const ScreenKey& key);

}  // namespace pelomir
