// SPDX-License-Identifier: GPL-2.0-or-later
// Key translation for the browser. Named keys come by their `key` value
// with the PC's codes; a `key` of one character is typed text, turned into
// code page 852 with the scan code of the Slovene layout (as replay
// scripts type it). Ctrl and Meta shortcuts, F3 to F12 and keys code page
// 852 cannot hold stay with the browser; AltGr (Ctrl+Alt on some systems)
// types characters as on the desktop.
#include "platform/web/web_keys.h"

#include <array>

#include "machine/code_page.h"
#include "machine/pc_keys.h"

namespace pelomir {
namespace {

struct NamedKey {
  std::string_view key;
  KeyEvent event;
};

// The named keys the game takes: the ones it reads (Esc, Enter,
// Backspace, F2) and the rest of what a PC delivers as extended keys and
// the browser would otherwise use to scroll.
constexpr std::array<NamedKey, 16> game_keys = {{
    {"Escape", {27, 1, false}},
    {"Enter", {13, 28, false}},
    {"Backspace", {8, 14, false}},
    {"F1", {0, 59, false}},
    {"F2", {0, 60, false}},
    {"ArrowLeft", {0, 75, false}},
    {"ArrowRight", {0, 77, false}},
    {"ArrowUp", {0, 72, false}},
    {"ArrowDown", {0, 80, false}},
    {"Home", {0, 71, false}},
    {"End", {0, 79, false}},
    {"PageUp", {0, 73, false}},
    {"PageDown", {0, 81, false}},
    {"Insert", {0, 82, false}},
    {"Delete", {0, 83, false}},
    {"Clear", {0, 76, false}},
}};

// Keys that only count as a press: modifiers alone, and a dead key whose
// character comes with the next keydown.
constexpr std::array<NamedKey, 8> press_only_keys = {{
    {"Shift", {0, 42, true}},
    {"Control", {0, 29, true}},
    {"Alt", {0, 56, true}},
    {"AltGraph", {0, 56, true}},
    {"Meta", {0, 0, true}},
    {"CapsLock", {0, 58, true}},
    {"NumLock", {0, 69, true}},
    {"Dead", {0, 0, true}},
}};

template <std::size_t N>
const NamedKey* find_key(const std::array<NamedKey, N>& table,
                         std::string_view key) {
  for (const NamedKey& entry : table) {
    if (entry.key == key) {
      return &entry;
    }
  }
  return nullptr;
}

// The one character a `key` of typed text holds; none for a key name.
std::optional<char32_t> single_character(std::string_view key) {
  const std::u32string decoded = utf8_decode(key);
  if (decoded.size() != 1 || decoded[0] == U'\uFFFD' || decoded[0] < 32) {
    return std::nullopt;
  }
  return decoded[0];
}

}  // namespace

WebKeyDown translate_browser_key(const BrowserKey& key) {
  WebKeyDown result;
  if (key.composing) {
    return result;
  }
  if (const NamedKey* press = find_key(press_only_keys, key.key)) {
    result.event = press->event;
    return result;
  }
  const bool alt_graph = key.alt_graph || (key.ctrl && key.alt);
  const bool shortcut = !alt_graph && (key.ctrl || key.meta);
  if (shortcut) {
    return result;
  }
  if (key.key == "Enter" && key.alt && !alt_graph) {
    result.toggles_fullscreen = !key.repeat;
    result.prevent_default = true;
    return result;
  }
  if (const NamedKey* named = find_key(game_keys, key.key)) {
    // Alt with a named key is the browser's (Alt+Left goes back).
    if (key.alt && !alt_graph) {
      return result;
    }
    result.event = named->event;
    result.prevent_default = true;
    return result;
  }
  if (const std::optional<char32_t> character = single_character(key.key)) {
    // Alt with a plain letter is a browser's menu key; with anything else
    // it is a character typed with Option on a Mac.
    if (key.alt && !alt_graph && *character < 128) {
      return result;
    }
    if (const std::optional<KeyEvent> typed =
            pc_key_from_character(*character)) {
      result.event = typed;
      result.prevent_default = true;
    }
  }
  return result;
}

bool starts_game(const BrowserKey& key) {
  if (key.composing || key.repeat || find_key(press_only_keys, key.key)) {
    return false;
  }
  const bool alt_graph = key.alt_graph || (key.ctrl && key.alt);
  if (!alt_graph && (key.ctrl || key.meta)) {
    return false;
  }
  // Tab moves the focus to the page's buttons, and only that.
  return key.key != "F5" && key.key != "F11" && key.key != "F12" &&
         key.key != "Tab";
}

}  // namespace pelomir
