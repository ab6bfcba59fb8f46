// SPDX-License-Identifier: GPL-2.0-or-later
// The letter code every word and guess is compared in: the two national
// spellings of the caron letters folded into the small c, s and z, the
// capitals conversion of typed keys, and which words a player can finish.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "words/word_list.h"

namespace pelomir {
namespace {

// The 7-bit national variant writes s c z c S C Z C as these signs.
constexpr std::string_view national_variant_letters = "{~`}[^@]";
constexpr std::string_view national_variant_codes = "sczcsczc";
// Code page 852: c s z C S Z C-acute c-acute.
constexpr std::string_view code_page_letters =
    "\x9F\xE7\xA7\xAC\xE6\xA6\x8F\x86";
constexpr std::string_view code_page_codes = "cszcszcc";

// Small letters of code page 852 with their capitals, as the keyboard's
// capitals conversion knows them.
constexpr std::string_view small_national = "\x84\x94\x81\x82\xA4\x86\x87";
constexpr std::string_view capital_national = "\x8E\x99\x9A\x90\xA5\x8F\x80";

// The own-word field ignores every key below this code but the blank.
constexpr std::uint8_t first_own_word_code = 64;

using ByteTable = std::array<char, 256>;

ByteTable identity_table() {
  ByteTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  }
  return table;
}

void map_bytes(ByteTable& table, std::string_view from, std::string_view to) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    table[static_cast<std::uint8_t>(from[i])] = to[i];
  }
}

// The two steps touch disjoint bytes, so one table does both.
const ByteTable& normalise_table() {
  static const ByteTable table = [] {
    ByteTable t = identity_table();
    map_bytes(t, national_variant_letters, national_variant_codes);
    map_bytes(t, code_page_letters, code_page_codes);
    return t;
  }();
  return table;
}

const ByteTable& capitals_table() {
  static const ByteTable table = [] {
    ByteTable t = identity_table();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      t[static_cast<std::uint8_t>(letter)] =
          static_cast<char>(letter - 'a' + 'A');
    }
    map_bytes(t, small_national, capital_national);
    return t;
  }();
  return table;
}

std::string translate(std::string_view text, const ByteTable& table) {
  std::string result(text);
  for (char& byte : result) {
    byte = table[static_cast<std::uint8_t>(byte)];
  }
  return result;
}

}  // namespace

std::string normalise_letters(std::string_view text) {
  return translate(text, normalise_table());
}

std::string keyboard_capitals(std::string_view text) {
  return translate(text, capitals_table());
}

bool is_guessable_letter(char letter) {
  const auto code = static_cast<std::uint8_t>(letter);
  if (code < 33 || code > 124) {
    return false;
  }
  // Typed small letters arrive as capitals, and the signs of the national
  // variant arrive as the caron letters.
  if (letter >= 'a' && letter <= 'z') {
    return letter == 'c' || letter == 's' || letter == 'z';
  }
  return national_variant_letters.find(letter) == std::string_view::npos;
}

std::optional<char> own_word_character(char typed) {
  const std::string key = keyboard_capitals(std::string_view(&typed, 1));
  // Digits and most signs are never taken, even where the letter prompt
  // would take them.
  if (key[0] != ' ' &&
      static_cast<std::uint8_t>(key[0]) < first_own_word_code) {
    return std::nullopt;
  }
  const char letter = normalise_letters(key)[0];
  if (letter != ' ' && !is_guessable_letter(letter)) {
    return std::nullopt;
  }
  return letter;
}

bool is_drawable_word(std::string_view word) {
  bool has_letter = false;
  for (const char character : word) {
    if (character == ' ') {
      continue;
    }
    if (!is_guessable_letter(character)) {
      return false;
    }
    has_letter = true;
  }
  return has_letter;
}

}  // namespace pelomir
