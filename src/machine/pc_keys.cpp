// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's key codes: the named keys, and the Slovene layout from scan code
// to the characters of its plain, shifted and AltGr positions, so a typed
// character comes with the scan code of the key that types it.
#include "machine/pc_keys.h"

#include <array>
#include <cstdint>

#include "machine/code_page.h"

namespace pelomir {
namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent event;
};

constexpr std::array<NamedKey, 23> named_keys = {{
    {"Esc", {esc_code, 1, false}},       {"Enter", {13, 28, false}},
    {"Backspace", {8, 14, false}}, {"Tab", {9, 15, false}},
    {"Space", {32, 57, false}},    {"F1", {0, 59, false}},
    {"F2", {0, 60, false}},        {"F3", {0, 61, false}},
    {"F4", {0, 62, false}},        {"F5", {0, 63, false}},
    {"F6", {0, 64, false}},        {"F7", {0, 65, false}},
    {"F8", {0, 66, false}},        {"F9", {0, 67, false}},
    {"F10", {0, 68, false}},       {"Left", {0, 75, false}},
    {"Right", {0, 77, false}},     {"Up", {0, 72, false}},
    {"Down", {0, 80, false}},      {"Home", {0, 71, false}},
    {"End", {0, 79, false}},       {"Shift", {0, 42, true}},
    {"Escape", {esc_code, 1, false}},
}};

// One key of the Slovene layout: its scan code and the characters of its
// plain, shifted and AltGr positions (0 where the position types nothing
// or is a dead key).
struct LayoutKey {
  std::uint8_t scan;
  char32_t plain;
  char32_t shifted;
  char32_t alt_gr;
};

constexpr std::array<LayoutKey, 50> slovene_layout = {{
    // The row of digits.
    {2, U'1', U'!', U'~'},
    {3, U'2', U'"', 0},
    {4, U'3', U'#', U'^'},
    {5, U'4', U'$', 0},
    {6, U'5', U'%', 0},
    {7, U'6', U'&', 0},
    {8, U'7', U'/', U'`'},
    {9, U'8', U'(', 0},
    {10, U'9', U')', 0},
    {11, U'0', U'=', 0},
    {12, U'\'', U'?', 0},
    {13, U'+', U'*', 0},
    // Q to Đ.
    {16, U'q', U'Q', U'\\'},
    {17, U'w', U'W', U'|'},
    {18, U'e', U'E', 0},
    {19, U'r', U'R', 0},
    {20, U't', U'T', 0},
    {21, U'z', U'Z', 0},
    {22, U'u', U'U', 0},
    {23, U'i', U'I', 0},
    {24, U'o', U'O', 0},
    {25, U'p', U'P', 0},
    {26, U'š', U'Š', U'÷'},
    {27, U'đ', U'Đ', U'×'},
    // A to Ž.
    {30, U'a', U'A', 0},
    {31, U's', U'S', 0},
    {32, U'd', U'D', 0},
    {33, U'f', U'F', U'['},
    {34, U'g', U'G', U']'},
    {35, U'h', U'H', 0},
    {36, U'j', U'J', 0},
    {37, U'k', U'K', U'ł'},
    {38, U'l', U'L', U'Ł'},
    {39, U'č', U'Č', 0},
    {40, U'ć', U'Ć', U'ß'},
    {43, U'ž', U'Ž', U'¤'},
    // < to -.
    {86, U'<', U'>', 0},
    {44, U'y', U'Y', 0},
    {45, U'x', U'X', 0},
    {46, U'c', U'C', 0},
    {47, U'v', U'V', U'@'},
    {48, U'b', U'B', U'{'},
    {49, U'n', U'N', U'}'},
    {50, U'm', U'M', U'§'},
    {51, U',', U';', 0},
    {52, U'.', U':', 0},
    {53, U'-', U'_', 0},
    // The keys that type control characters and the blank.
    {57, U' ', U' ', 0},
    {28, U'\r', 0, 0},
    {15, U'\t', 0, 0},
}};

// ASCII letters only, whatever the user's locale: under a Turkish one the
// C library lowers "I" to a dotless i, and "SHIFT" would be no key.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::uint8_t scan_of(char32_t character) {
  if (character == 0) {
    return 0;
  }
  for (const LayoutKey& key : slovene_layout) {
    if (key.plain == character || key.shifted == character ||
        key.alt_gr == character) {
      return key.scan;
    }
  }
  return 0;
}

}  // namespace

std::optional<KeyEvent> pc_key_from_name(std::string_view name) {
  for (const NamedKey& key : named_keys) {
    if (same_name(key.name, name)) {
      return key.event;
    }
  }
  return std::nullopt;
}

std::optional<KeyEvent> pc_key_from_character(char32_t character) {
  const std::optional<std::uint8_t> code = cp852_from_unicode(character);
  if (!code) {
    return std::nullopt;
  }
  return KeyEvent{*code, scan_of(character), false};
}

}  // namespace pelomir
