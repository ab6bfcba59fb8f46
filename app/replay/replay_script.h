// Replay scripts: one command a line (wait, key, type, shot), read into
// the steps a replay schedules on the virtual machine's clock.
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
  int line = 0;                       // the script line it came from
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

// `type TEXT` becomes a key and a wait of one second for each character.
ReplayScript parse_replay_script(std::string_view text);

// Fast ticks of a wait of `seconds`, rounded to the nearest.
std::uint64_t wait_fast_ticks_of(double seconds);

}  // namespace pelomir
