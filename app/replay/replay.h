// SPDX-License-Identifier: GPL-2.0-or-later
// A replay: the game on the virtual machine, driven by a script, and the
// one-line JSON report of what happened. The command-line tool (its
// options are read in app/options.cpp) is a thin shell around these
// functions, so tests run replays in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

struct ReplayOptions {
  std::string script_text;
  std::string dir = ".";  // where the game's word file is
  std::uint32_t start_clock_ticks = 0;
  std::string wav_path;  // "" for no sound file
  // The first round's hidden word (--word), checked by read_given_word
  // and in the letter code.
  std::optional<std::string> first_word;
  // --words: the list played instead of the word file (letter code).
  std::optional<std::vector<std::string>> given_list;
};

struct ReplayResult {
  int exit_status = 0;      // 0; 1 the program ended with an error; 2 bad input
                            // or an output file that could not be written
  std::string report;       // the JSON line; "" when the script was refused
  std::string message;      // for standard error; "" when all went well
  Pixels screen{};          // the last picture presented
  std::vector<Note> notes;  // every note queued, in fast ticks of the clock
};

ReplayResult run_replay(const ReplayOptions& options);

}  // namespace pelomir
