// SPDX-License-Identifier: GPL-2.0-or-later
// The PC key events of key names and typed characters.
#include "machine/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

// Checks two lookups that give the same kind of KeyEvent: one from a key's name, one from a
// character as a Slovene layout types it. Both return an empty optional for input they have no key
// for, so the loops assert that there is a value before they read the event.
struct NameCase {
  std::string name;
  KeyEvent key;
};

TEST(PcKeys, NamedKeys) {
  const std::vector<NameCase> cases = {
      {"Esc", {27, 1, false}},       {"Enter", {13, 28, false}},
      {"Backspace", {8, 14, false}}, {"Tab", {9, 15, false}},
      {"Space", {32, 57, false}},    {"F1", {0, 59, false}},
      {"F2", {0, 60, false}},        {"F10", {0, 68, false}},
      {"Left", {0, 75, false}},      {"Right", {0, 77, false}},
      {"Up", {0, 72, false}},        {"Down", {0, 80, false}},
      {"Home", {0, 71, false}},      {"End", {0, 79, false}},
      {"enter", {13, 28, false}},    {"f7", {0, 65, false}},
  };
  // The last two rows show that case is ignored. Function keys count up from F1 at scan 59, so f7
  // is 59 + 6 = 65.
  for (const NameCase& c : cases) {
    const std::optional<KeyEvent> key = pc_key_from_name(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->code, c.key.code) << c.name;
    EXPECT_EQ(key->scan, c.key.scan) << c.name;
    EXPECT_FALSE(key->press_only) << c.name;
  }
  const std::optional<KeyEvent> shift = pc_key_from_name("Shift");
  ASSERT_TRUE(shift.has_value());
  EXPECT_TRUE(shift->press_only);
  // F1 to F10 is the range, a longer name must not match on its prefix, and a plain letter belongs
  // to the character lookup.
  for (const char* unknown : {"", "F11", "F0", "Escc", "Ctrl", "a"}) {
    EXPECT_FALSE(pc_key_from_name(unknown).has_value()) << unknown;
  }
}

struct CharacterCase {
  char32_t character;
  std::uint8_t code;
  std::uint8_t scan;
};

TEST(PcKeys, CharactersAsASloveneLayoutTypesThem) {
  const std::vector<CharacterCase> cases = {
      {U'a', 'a', 30},
      {U'A', 'A', 30},
      {U'z', 'z', 21},
      {U'Y', 'Y', 44},
      {U'1', '1', 2},
      {U'-', '-', 53},
      {U'^', '^', 4},
      {U'{', '{', 48},
      {U' ', ' ', 57},
      {U'č', 0x9F, 39},
      {U'Č', 0xAC, 39},
      {U'š', 0xE7, 26},
      {U'Š', 0xE6, 26},
      {U'ž', 0xA7, 43},
      {U'Ž', 0xA6, 43},
      {U'ć', 0x86, 40},
      {U'Ć', 0x8F, 40},
      {U'đ', 0xD0, 27},
      // Not on the layout: the byte with no scan code, so even the byte
      // 224 stays a character and does not read as an extended key.
      {U'Ó', 0xE0, 0},
      {U'ä', 0x84, 0},
  };
  for (const CharacterCase& c : cases) {
    const std::optional<KeyEvent> key = pc_key_from_character(c.character);
    // C++20 has no stream output for char32_t, so the message prints the code point as a number.
    ASSERT_TRUE(key.has_value()) << static_cast<std::uint32_t>(c.character);
    EXPECT_EQ(key->code, c.code) << static_cast<std::uint32_t>(c.character);
    EXPECT_EQ(key->scan, c.scan) << static_cast<std::uint32_t>(c.character);
  }
  // These have no CP852 byte for an event to carry, unlike Ó and ä above, which keep their byte
  // with scan 0.
  for (const char32_t none : {U'€', U'ñ', U'\U0001F600'}) {
    EXPECT_FALSE(pc_key_from_character(none).has_value());
  }
}

}  // namespace
}  // namespace pelomir
