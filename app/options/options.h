// SPDX-License-Identifier: GPL-2.0-or-later
// The command lines of both front ends, read by one parser: what the user
// asked for, or why the arguments were refused, and the texts of --help,
// --version and the short usage. Nothing here opens a window or a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelomir {

enum class Program { game, replay };

struct CommandLine {
  enum class Action { run, help, version, lists, refuse };
  Action action = Action::run;
  std::string error;        // why the arguments were refused
  std::string dir;          // --dir: "" when not given
  bool user_words = false;  // --user-words
  bool fullscreen = false;  // --fullscreen
  // --word: the first round's hidden word, checked and in the letter code.
  std::optional<std::string> first_word;
  // --words: the list to play instead of the word file, as given (a file,
  // an installed list's name, a class's link); "" when not given.
  std::string words;
  // The game only.
  int volume_percent = 100;  // --volume: 0 to 100, 100 today's loudness
  bool speak = false;        // --speak: say the rounds through speech
  // The replay only.
  std::uint32_t start_clock_ticks = 0;  // --ticks
  std::string wav_path;                 // --wav: "" for no sound file
  std::string script_path;              // "-" for standard input
};

CommandLine parse_command_line(Program program,
                               const std::vector<std::string>& args);

const char* program_name(Program program);
// For --help, on standard output.
std::string help_text(Program program);
// For a refused command line, on standard error after the reason.
std::string usage_text(Program program);
// For --version: the name and the version, one line.
std::string version_text(Program program);

}  // namespace pelomir
