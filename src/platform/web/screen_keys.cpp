// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keys as a table in the order the keyboard shows them. A
// letter key sends the small letter its physical key types without Shift;
// the game makes capitals of it as it does of a typed one.
#include "platform/web/screen_keys.h"

#include <array>

#include "platform/web/web_keys.h"

namespace pelomir {
namespace {

// The third row is seven keys, centred under the eleven above it; the
// last row is as wide as the others (22 half keys).
constexpr std::array<ScreenKey, 34> keys = {{
    {"Q", nullptr, "q", 0, 0, 2},
    {"W", nullptr, "w", 0, 2, 2},
    {"E", nullptr, "e", 0, 4, 2},
    {"R", nullptr, "r", 0, 6, 2},
    {"T", nullptr, "t", 0, 8, 2},
    {"Z", nullptr, "z", 0, 10, 2},
    {"U", nullptr, "u", 0, 12, 2},
    {"I", nullptr, "i", 0, 14, 2},
    {"O", nullptr, "o", 0, 16, 2},
    {"P", nullptr, "p", 0, 18, 2},
    {"Š", nullptr, "š", 0, 20, 2},
    {"A", nullptr, "a", 1, 0, 2},
    {"S", nullptr, "s", 1, 2, 2},
    {"D", nullptr, "d", 1, 4, 2},
    {"F", nullptr, "f", 1, 6, 2},
    {"G", nullptr, "g", 1, 8, 2},
    {"H", nullptr, "h", 1, 10, 2},
    {"J", nullptr, "j", 1, 12, 2},
    {"K", nullptr, "k", 1, 14, 2},
    {"L", nullptr, "l", 1, 16, 2},
    {"Č", nullptr, "č", 1, 18, 2},
    {"Ž", nullptr, "ž", 1, 20, 2},
    {"Y", nullptr, "y", 2, 4, 2},
    {"X", nullptr, "x", 2, 6, 2},
    {"C", nullptr, "c", 2, 8, 2},
    {"V", nullptr, "v", 2, 10, 2},
    {"B", nullptr, "b", 2, 12, 2},
    {"N", nullptr, "n", 2, 14, 2},
    {"M", nullptr, "m", 2, 16, 2},
    {"Lastna beseda", nullptr, "F2", 3, 0, 6},
    {"", "Preslednica", " ", 3, 6, 6},
    {"⌫", "Vračalka", "Backspace", 3, 12, 3},
    {"Vnos", nullptr, "Enter", 3, 15, 3},
    {"Konec", nullptr, "Escape", 3, 18, 4},
}};

}  // namespace

std::span<const ScreenKey> screen_keys() {
  return keys;
}

std::optional<KeyEvent> screen_key_event(const ScreenKey& key) {
  BrowserKey physical;
  physical.key = key.key;
  return translate_browser_key(physical).event;
}

}  // namespace pelomir
