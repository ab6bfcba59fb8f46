/* SPDX-License-Identifier: GPL-2.0-or-later */
/* A class's list and its link code for callers in C, such as the page's
   script through the web build's exported functions: plain UTF-8 strings
   in, a number out (PELOMIR_LIST_OK or why there is no list), results
   written NUL-terminated into the caller's buffer. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PELOMIR_LIST_OK = 0,
  PELOMIR_LIST_NO_TITLE = 1,
  PELOMIR_LIST_TITLE_TOO_LONG = 2,
  PELOMIR_LIST_TITLE_CHARACTER = 3,
  PELOMIR_LIST_NO_WORD = 4,
  PELOMIR_LIST_DAMAGED = 5,
  /* The buffer cannot hold the result; nothing is written then. */
  PELOMIR_LIST_NO_ROOM = 7
};

/* A title and words one a line, as typed. Writes the list's code on the
   first line of `out` (empty when there is no list), then a line for each
   refused line: its number, the problem (class_list.h: ListLineProblem),
   the own-word rule's reason (word_link_c.h: PELOMIR_WORD_*, 0 for none)
   and a detail (the refused character's code point, or the word's length),
   separated by tabs. */
int pelomir_class_list_code(const char* title, const char* lines, char* out,
                            size_t out_size);

/* The list a link, "seznam=CODE" or a code carries: the title, then each
   word in UTF-8 capitals with Č Š Ž, each after a line feed. */
int pelomir_class_list_from_code(const char* code, char* out, size_t out_size);

#ifdef __cplusplus
}
#endif
