// SPDX-License-Identifier: GPL-2.0-or-later
// A word in a link: its UTF-8 capitals in the link code, read back with
// the rules of a word given on the command line.
#include "words/word_link.h"

#include <optional>

#include "words/link_code.h"

namespace pelomir {

std::string word_link_code(std::string_view word) {
  return encode_link_code(word_in_capitals(word));
}

GivenWord word_from_link_code(std::string_view code) {
  const std::optional<std::string> bytes = decode_link_code(code);
  if (!bytes) {
    GivenWord given;
    given.refusal = WordRefusal::not_link_code;
    return given;
  }
  return read_given_word(*bytes);
}

}  // namespace pelomir
