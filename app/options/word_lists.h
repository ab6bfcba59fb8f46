// SPDX-License-Identifier: GPL-2.0-or-later
// The list that --words names: a word file or a .kvtml file (read, never
// written), a KDE list installed in the user's language found by its title
// or file name, or a class's #seznam= link or its code; and the installed
// lists that --lists prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelomir {

struct InstalledList {
  std::string path;
  std::string name;   // the file's name without .kvtml
  std::string title;  // the file's title, or a name a person reads
  int words = 0;      // the entries a round can be played on
};

// The folders that hold KDE's lists in `language`: apps/kvtml/LANGUAGE
// under each of XDG_DATA_DIRS (or /usr/local/share and /usr/share).
std::vector<std::string> kvtml_folders(const char* xdg_data_dirs,
                                       std::string_view language);

// The user's language from LANGUAGE and the message locale: "sl" for the
// C locale, since the lists are the game's words.
std::string list_language();

// The lists installed in `language`, in the order of their file names.
std::vector<InstalledList> installed_lists_in(std::string_view language);
// The lists installed in the user's language (Slovene when there are none
// in it).
std::vector<InstalledList> installed_lists();

// What --lists prints: one line a list, its name, title and size.
std::string lists_text(const std::vector<InstalledList>& lists);

struct ChosenList {
  std::string title;
  std::vector<std::string> words;  // in the letter code, each once
  int refused = 0;                 // entries the own-word rule refused
  std::string first_refused;       // the first of them, as the file has it
  std::string error;               // "" when there is a list to play
};

// The list `value` names: a #seznam= link, a file, an installed list (in
// the user's language, then in Slovene), or a list's code, tried in that
// order.
ChosenList choose_word_list(const std::string& value);

// One line for standard error about what was left out; "" for nothing.
std::string chosen_list_notice(const ChosenList& list);

}  // namespace pelomir
