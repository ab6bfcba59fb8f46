// SPDX-License-Identifier: GPL-2.0-or-later
// The C-callable face of given_word.h and word_link.h. A null pointer is
// taken as an empty text, so a careless caller gets a refusal, not a
// crash.
#include "words/word_link_c.h"

#include <cstring>
#include <string>
#include <string_view>

#include "words/given_word.h"
#include "words/word_link.h"

namespace {

using pelomir::GivenWord;
using pelomir::WordRefusal;

// The functions below hand a refusal to C by a plain cast, so an enumerator and its C constant
// must have the same number; renumbering one side alone stops the build here instead of giving
// callers the wrong reason.
static_assert(static_cast<int>(WordRefusal::not_link_code) ==
              PELOMIR_WORD_NOT_LINK_CODE);
static_assert(static_cast<int>(WordRefusal::not_utf8) == PELOMIR_WORD_NOT_UTF8);
static_assert(static_cast<int>(WordRefusal::character) ==
              PELOMIR_WORD_CHARACTER);
static_assert(static_cast<int>(WordRefusal::too_short) ==
              PELOMIR_WORD_TOO_SHORT);
static_assert(static_cast<int>(WordRefusal::too_long) == PELOMIR_WORD_TOO_LONG);
static_assert(static_cast<int>(WordRefusal::no_letter) ==
              PELOMIR_WORD_NO_LETTER);

// The view borrows the caller's bytes up to the first NUL, so it must not outlive the call.
std::string_view text_of(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// The size must also cover the closing NUL: a result of 5 bytes needs out_size 6, while 5 gives
// PELOMIR_WORD_NO_ROOM with the buffer untouched.
int copy_out(const std::string& result, char* out, size_t out_size) {
  if (out == nullptr || result.size() >= out_size) {
    return PELOMIR_WORD_NO_ROOM;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return PELOMIR_WORD_OK;
}

}  // namespace

extern "C" int pelomir_check_word(const char* typed) {
  return static_cast<int>(pelomir::read_given_word(text_of(typed)).refusal);
}

extern "C" int pelomir_word_link_code(const char* typed, char* code,
                                      size_t code_size) {
  const GivenWord given = pelomir::read_given_word(text_of(typed));
  if (given.refusal != WordRefusal::none) {
    return static_cast<int>(given.refusal);
  }
  return copy_out(pelomir::word_link_code(given.word), code, code_size);
}

extern "C" int pelomir_word_from_link_code(const char* code, char* word,
                                           size_t word_size) {
  const GivenWord given = pelomir::word_from_link_code(text_of(code));
  if (given.refusal != WordRefusal::none) {
    return static_cast<int>(given.refusal);
  }
  // The letter code stays inside: its lower-case c, s and z become Č, Š and Ž, which take two
  // bytes each in UTF-8, so word_size counts bytes, not letters.
  return copy_out(pelomir::word_in_capitals(given.word), word, word_size);
}
