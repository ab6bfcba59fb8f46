// SPDX-License-Identifier: GPL-2.0-or-later
// The code that carries a word in a link to the page (#beseda=CODE): the
// word's UTF-8 capitals, each byte XORed with 0x5A, in base64url without
// padding. It only keeps a glance at the link from giving the word away;
// it hides nothing from anyone who decodes it.
#pragma once

#include <string>
#include <string_view>

#include "words/given_word.h"

namespace pelomir {

// The code of a word in the letter code (as read_given_word gives it).
std::string word_link_code(std::string_view word);

// The word a code carries, checked as a word given on the command line
// is; not_link_code when the code itself is damaged.
GivenWord word_from_link_code(std::string_view code);

}  // namespace pelomir
