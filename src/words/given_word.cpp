// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a given word: the same character rule as the own-word field
// (own_word_character), the same bounds as the round puts on an own word.
#include "words/given_word.h"

#include <cstdint>
#include <optional>

#include "machine/code_page.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

// UTF-8 that decodes and encodes back to the same bytes: no stray
// continuation byte, no cut sequence, no overlong form.
bool is_utf8(std::string_view text, const std::u32string& characters) {
  std::string again;
  again.reserve(text.size());
  for (const char32_t character : characters) {
    again += utf8_encode(character);
  }
  return again == text;
}

GivenWord refused(WordRefusal refusal) {
  GivenWord given;
  given.refusal = refusal;
  return given;
}

}  // namespace

GivenWord read_given_word(std::string_view utf8) {
  const std::u32string characters = utf8_decode(utf8);
  if (!is_utf8(utf8, characters)) {
    return refused(WordRefusal::not_utf8);
  }
  std::string word;
  for (const char32_t character : characters) {
    const std::optional<std::uint8_t> byte = cp852_from_unicode(character);
    const std::optional<char> letter =
        byte ? own_word_character(static_cast<char>(*byte)) : std::nullopt;
    if (!letter) {
      GivenWord given = refused(WordRefusal::character);
      given.refused_character = utf8_encode(character);
      return given;
    }
    word += *letter;
  }
  GivenWord given;
  given.length = word.size();
  if (word.size() < shortest_own_word) {
    given.refusal = WordRefusal::too_short;
  } else if (word.size() > longest_own_word) {
    given.refusal = WordRefusal::too_long;
  } else if (!is_drawable_word(word)) {
    given.refusal = WordRefusal::no_letter;
  } else {
    given.word = std::move(word);
  }
  return given;
}

std::string word_in_capitals(std::string_view word) {
  std::string text;
  text.reserve(2 * word.size());
  for (const char letter : word) {
    switch (letter) {
      case 'c':
        text += "\u010C";
        break;
      case 's':
        text += "\u0160";
        break;
      case 'z':
        text += "\u017D";
        break;
      default:
        text += cp852_to_utf8(std::string_view(&letter, 1));
        break;
    }
  }
  return text;
}

}  // namespace pelomir
