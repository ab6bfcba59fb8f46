// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own messages (usage, option errors, notices on standard
// error) are written in English and looked up in the user's language
// through gettext; the game's screens stay as they are and never pass here.
// _() marks and translates a message, N_() only marks one for a table.
// A message with values in it is one printf format, so that a translation
// can put them where its sentence wants them (%1$s, %2$s).
#pragma once

#include <libintl.h>

#include <string>

namespace pelomir {

inline constexpr const char* message_domain = "pelomir";

// format_arg: the compiler checks a format's arguments against the English
// text, as it does for gettext itself.
[[gnu::format_arg(1)]] inline const char* translate(const char* english) {
  return dgettext(message_domain, english);
}

// The form of a message for `count`, by the language's plural rule.
[[gnu::format_arg(1)]] [[gnu::format_arg(2)]] inline const char*
translate_plural(const char* english_one, const char* english_more,
                 unsigned long count) {
  return dngettext(message_domain, english_one, english_more, count);
}

// The message `format` (printf's, positional arguments allowed) filled in.
[[gnu::format(printf, 1, 2)]] std::string format_message(const char* format,
                                                         ...);

}  // namespace pelomir

#define _(english) ::pelomir::translate(english)
#define N_(english) english
