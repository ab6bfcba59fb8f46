// SPDX-License-Identifier: GPL-2.0-or-later
// Filling in a translated message: printf's own formatting, measured first
// and then written, so a message of any length fits; and the numbers in
// it, grouped as the language groups them.
#include "machine/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace pelomir {

std::string format_message(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

const char* translate_in_context(const char* context, const char* english) {
  const std::string key = std::string(context) + '\004' + english;
  const char* found = dgettext(message_domain, key.c_str());
  // gettext hands back the key itself when the catalogue has no entry.
  return found == key.c_str() ? english : found;
}

std::string quoted(std::string_view text) {
  // TRANSLATORS: the quotes around a key, a character or a command that
  // a message names (Slovene: „%s“).
  return format_message(translate_in_context("quotes", "\"%s\""),
                        std::string(text).c_str());
}

std::string grouped_number(unsigned long long number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 5) {
    return digits;
  }
  // TRANSLATORS: the mark between the groups of three digits of a long
  // number, as in 4,194,304 (Slovene: a dot, 4.194.304).
  const std::string mark = translate_in_context("digit groups", ",");
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) {
      text += mark;
    }
    text += digits[i];
  }
  return text;
}

}  // namespace pelomir
