// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own messages (usage, option errors, notices on standard
// error) are written in English and looked up in the user's language
// through gettext; the game's screens stay as they are and never pass here.
// _() marks and translates a message, N_() only marks one for a table,
// P_() translates one that counts something, in the form its count takes
// (Slovene has four: 1, 2, 3 and 4, and the rest, by the last two digits).
// A message with values in it is one printf format, so that a translation
// can put them where its sentence wants them (%1$s, %2$s).
#pragma once

#include <libintl.h>

#include <string>
#include <string_view>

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

// The message `english` in the sense `context` gives it (gettext's
// msgctxt), for a short text that says little by itself.
[[gnu::format_arg(2)]] const char* translate_in_context(const char* context,
                                                        const char* english);

// A number as the messages' language writes it: digit groups of three
// parted by the catalogue's separator ("," in English, "." in Slovene) in
// a number of five digits or more; shorter numbers stand together.
std::string grouped_number(unsigned long long number);

// `text` in the quotes of the messages' language ("text", Slovene „text“).
std::string quoted(std::string_view text);

// The message `format` (printf's, positional arguments allowed) filled in.
[[gnu::format(printf, 1, 2)]] std::string format_message(const char* format,
                                                         ...);

}  // namespace pelomir

#define _(english) ::pelomir::translate(english)
#define N_(english) english
#define P_(english_one, english_more, count) \
  ::pelomir::translate_plural(english_one, english_more, count)
