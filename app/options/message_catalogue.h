// SPDX-License-Identifier: GPL-2.0-or-later
// Where both programs find the catalogue of their own messages, and the
// start that makes them follow the user's language (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG). Only messages and the character set follow it:
// numbers in reports and the reading of word files stay as in the C locale.
#pragma once

#include <functional>
#include <string>

namespace pelomir {

// The directory that holds LL/LC_MESSAGES/pelomir.mo for a program whose
// file is in `program_dir` ("" when unknown): the build tree's `locale`
// beside the programs, else the installed tree's share/locale reached from
// the program's directory (bin/ or games/ of any prefix), else the one of
// the prefix the build was configured for. `is_directory` is asked.
std::string message_catalogue_dir(
    const std::string& program_dir,
    const std::function<bool(const std::string&)>& is_directory);

// At the start of main: the user's locale for LC_MESSAGES and LC_CTYPE
// only, and the catalogue found beside the running program.
void start_messages();

}  // namespace pelomir
