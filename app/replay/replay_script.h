// SPDX-License-Identifier: GPL-2.0-or-later
// Replay scripts: one command a line (wait, key, type, shot), read into
// the steps a replay schedules on the virtual machine's clock. A script is
// held to limits that keep every accepted replay short and small.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

struct ScriptStep {
  enum class Kind { Wait, Key, Shot };
  Kind kind = Kind::Wait;
  std::uint64_t line = 0;             // the script line it came from
  std::uint64_t wait_fast_ticks = 0;  // Wait
  KeyEvent key;                       // Key
  std::string path;                   // Shot
};

struct ReplayScript {
  std::vector<ScriptStep> steps;
  std::string error;  // "" when the script is good, else "line N: ..."
};

// The longest single wait a script may ask for.
inline constexpr double longest_script_wait_seconds = 1e7;

// What one script may hold. No real replay comes near them; together they
// keep any accepted script to a run of a few seconds in a few megabytes.
inline constexpr std::uint64_t most_script_bytes = 4 * 1024 * 1024;
inline constexpr std::uint64_t longest_script_line_bytes = 8192;
inline constexpr std::uint64_t most_script_keys = 100000;
inline constexpr std::uint64_t most_script_shots = 1000;
// The simulated time all the script's waits (those of `type` included)
// may ask for together: one day.
inline constexpr double most_script_seconds = 86400.0;

// The reader between two lines: the steps so far and what is counted
// against the limits. Lines are counted in 64 bits, so no script is long
// enough to wrap them.
struct ScriptReader {
  ReplayScript script;
  std::uint64_t line_number = 0;  // lines read so far
  std::uint64_t bytes = 0;        // bytes read so far, newlines included
  std::uint64_t keys = 0;
  std::uint64_t shots = 0;
  std::uint64_t wait_fast_ticks = 0;  // the simulated time asked for so far
};

// Reads the next line of a script, its newline included when it has one.
// Returns false once the script is refused: script.error names the line,
// and the steps are dropped.
bool read_script_line(ScriptReader& reader, std::string_view line);

// A whole script. `type TEXT` becomes a key and a wait of one second for
// each character.
ReplayScript parse_replay_script(std::string_view text);

// Fast ticks of a wait of `seconds`, rounded to the nearest.
std::uint64_t wait_fast_ticks_of(double seconds);

}  // namespace pelomir
