// SPDX-License-Identifier: GPL-2.0-or-later
// The code that carries a word in a link to the page (#beseda=CODE): the
// word's UTF-8 capitals in the link code (link_code.h), which adds a check
// byte and blurs every byte. It only keeps a glance at the link from giving
// the word away; it hides nothing from anyone who decodes it.
#pragma once

#include <string>
#include <string_view>

#include "words/given_word.h"

namespace pelomir {

// The code of a word in the letter code (as read_given_word gives it).
std::string word_link_code(std::string_view word);

// The word a code carries, checked as a word given on the command line
// is; not_link_code when the code itself is damaged or its check does not
// match.
GivenWord word_from_link_code(std::string_view code);

}  // namespace pelomir
