/* SPDX-License-Identifier: GPL-2.0-or-later */
/* The given word and its link code for callers in C, such as the page's
   script through the web build's exported functions: plain strings in,
   a number out (PELOMIR_WORD_OK or why the word was refused), results
   written NUL-terminated into the caller's buffer. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PELOMIR_WORD_OK = 0,
  PELOMIR_WORD_NOT_LINK_CODE = 1,
  PELOMIR_WORD_NOT_UTF8 = 2,
  PELOMIR_WORD_CHARACTER = 3,
  PELOMIR_WORD_TOO_SHORT = 4,
  PELOMIR_WORD_TOO_LONG = 5,
  PELOMIR_WORD_NO_LETTER = 6,
  /* The word is good, but the buffer cannot hold the result; nothing is
     written then. */
  PELOMIR_WORD_NO_ROOM = 7
};

/* Whether a word typed in UTF-8 is one the game plays. */
int pelomir_check_word(const char* typed);

/* The link code of a word typed in UTF-8. */
int pelomir_word_link_code(const char* typed, char* code, size_t code_size);

/* The word a link code carries, in UTF-8 capitals with Č Š Ž, as
   pelomir_check_word and the start option take it. */
int pelomir_word_from_link_code(const char* code, char* word, size_t word_size);

#ifdef __cplusplus
}
#endif
