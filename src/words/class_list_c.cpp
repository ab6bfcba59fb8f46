// SPDX-License-Identifier: GPL-2.0-or-later
// The C-callable face of class_list.h. A null pointer is taken as an empty
// text, so a careless caller gets a refusal, not a crash.
#include "words/class_list_c.h"

#include <cstring>
#include <string>
#include <string_view>

#include "machine/code_page.h"
#include "words/class_list.h"

namespace {

// The view borrows the caller's bytes, so they must stay alive while it is used. The null test
// comes first because a string_view cannot be built from a null pointer.
std::string_view text_of(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

int copy_out(const std::string& result, char* out, size_t out_size) {
  // The equal case fails too, since the closing NUL needs a byte: 10 bytes of text need an
  // out_size of 11.
  if (out == nullptr || result.size() >= out_size) {
    return PELOMIR_LIST_NO_ROOM;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return PELOMIR_LIST_OK;
}

// Lines refused as repeated or past a limit carry a default GivenWord, so their detail is "0".
std::string detail_of(const pelomir::GivenWord& word) {
  if (word.refusal == pelomir::WordRefusal::character) {
    const std::u32string character =
        pelomir::utf8_decode(word.refused_character);
    return character.empty()
               ? "0"
               : std::to_string(static_cast<unsigned long>(character.front()));
  }
  return std::to_string(word.length);
}

}  // namespace

extern "C" int pelomir_class_list_code(const char* title, const char* lines,
                                       char* out, size_t out_size) {
  using pelomir::ListTitleProblem;
  const pelomir::ListDraft draft =
      pelomir::read_class_list(text_of(title), text_of(lines));
  int result = PELOMIR_LIST_OK;
  switch (draft.title_problem) {
    case ListTitleProblem::none:
      break;
    case ListTitleProblem::missing:
      result = PELOMIR_LIST_NO_TITLE;
      break;
    case ListTitleProblem::too_long:
      result = PELOMIR_LIST_TITLE_TOO_LONG;
      break;
    case ListTitleProblem::character:
      result = PELOMIR_LIST_TITLE_CHARACTER;
      break;
  }
  // A title problem takes precedence over an empty list.
  if (result == PELOMIR_LIST_OK && draft.list.words.empty()) {
    result = PELOMIR_LIST_NO_WORD;
  }
  std::string text =
      result == PELOMIR_LIST_OK ? pelomir::class_list_code(draft.list) : "";
  for (const pelomir::ListLineRefusal& refusal : draft.refusals) {
    text += '\n' + std::to_string(refusal.line) + '\t' +
            std::to_string(static_cast<int>(refusal.problem)) + '\t' +
            std::to_string(static_cast<int>(refusal.word.refusal)) + '\t' +
            detail_of(refusal.word);
  }
  // Lack of room replaces any title or word result, as the caller then has no text to read.
  const int copied = copy_out(text, out, out_size);
  return copied == PELOMIR_LIST_OK ? result : copied;
}

extern "C" int pelomir_class_list_from_code(const char* code, char* out,
                                            size_t out_size) {
  const std::optional<pelomir::ClassList> list =
      pelomir::class_list_from_code(text_of(code));
  if (!list) {
    return PELOMIR_LIST_DAMAGED;
  }
  // An accepted list's text is at most class_list_text_limit bytes, so a buffer of 601 always
  // suffices.
  return copy_out(pelomir::class_list_text(*list), out, out_size);
}
