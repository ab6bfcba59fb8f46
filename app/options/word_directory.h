// SPDX-License-Identifier: GPL-2.0-or-later
// Where a front end keeps the word file: the directory --dir names, the
// user's data directory for --user-words (made on the first start), or,
// with neither, the directory the program is started in.
#pragma once

#include <string>

#include "options/options.h"

namespace pelomir {

// The user's directory for the word file from the values of XDG_DATA_HOME
// and HOME (nullptr when unset): $XDG_DATA_HOME/pelomir when that is an
// absolute path, else $HOME/.local/share/pelomir; "" when HOME is not an
// absolute path either.
std::string user_words_dir(const char* xdg_data_home, const char* home);

// Makes `path` and every missing directory above it below `inside`, an
// existing directory that holds it, each readable by its owner only.
// Returns 0, or the error number; `failed` then names the directory that
// could not be made (ENOENT and `inside` itself when it is not there).
int make_directories(const std::string& path, const std::string& inside,
                     std::string& failed);

struct WordDirectory {
  std::string path;     // "" for the current directory
  std::string error;    // "" when the directory is there to use
  int exit_status = 0;  // with an error: 2 for a bad --dir or home, else 1
};

// The directory a command line asks for, made when it is the user's: the
// pelomir folder and its missing parents, inside the home directory (or
// in XDG_DATA_HOME where that lies elsewhere), which must exist.
WordDirectory find_word_directory(const CommandLine& line);

// The word file's path in `dir` ("" for the current directory).
std::string word_file_path(const std::string& dir);

}  // namespace pelomir
