// A replay: the game on the virtual machine, driven by a script, and the
// one-line JSON report of what happened. The command-line tool is a thin
// shell around these functions, so tests run replays in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pelomir {

struct ReplayOptions {
  std::string script_text;
  std::string dir = ".";  // where the game's word file is
  std::uint32_t start_clock_ticks = 0;
  std::string wav_path;  // "" for no sound file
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

// The command line: [--dir DIR] [--ticks N] [--wav FILE] SCRIPT.
struct ReplayArguments {
  ReplayOptions options;
  std::string script_path;  // "-" for standard input
  std::string error;        // "" when the arguments are good
  bool help = false;
};

ReplayArguments parse_replay_arguments(const std::vector<std::string>& args);

inline constexpr const char* replay_usage =
    "usage: pelomir-replay [--dir DIR] [--ticks N] [--wav FILE] SCRIPT\n"
    "  --dir DIR    where BESEDE.TXT is read and written (default .)\n"
    "  --ticks N    the clock's tick count since midnight at the start,\n"
    "               0 to 1573039 (default 0)\n"
    "  --wav FILE   write what the speaker played, mono 16-bit 44100 Hz\n"
    "  SCRIPT       a file, or - for standard input; one command a line:\n"
    "    wait S       S seconds of simulated time pass\n"
    "    key K        one key: a character as typed, or Esc, Enter,\n"
    "                 Backspace, Tab, Space, F1 to F10, Left, Right, Up,\n"
    "                 Down, Home, End, Shift\n"
    "    type TEXT    each character as a key, each followed by wait 1\n"
    "    shot FILE    the screen now, as an indexed PNG\n"
    "  Prints one JSON line; exit status 0, 1 when the program ended with\n"
    "  an error, 2 for a bad script or option.\n";

}  // namespace pelomir
