// SPDX-License-Identifier: GPL-2.0-or-later
// Filling in a translated message: printf's own formatting, measured first
// and then written, so a message of any length fits.
#include "machine/messages.h"

#include <cstdarg>
#include <cstdio>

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

}  // namespace pelomir
