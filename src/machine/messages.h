// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own messages (usage, option errors, notices on standard
// error) are written in English and looked up in the user's language
// through gettext; the game's screens stay as they are and never pass here.
// _() marks and translates a message, N_() only marks one for a table.
#pragma once

#include <libintl.h>

namespace pelomir {

inline constexpr const char* message_domain = "pelomir";

inline const char* translate(const char* english) {
  return dgettext(message_domain, english);
}

}  // namespace pelomir

#define _(english) ::pelomir::translate(english)
#define N_(english) english
