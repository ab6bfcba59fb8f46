// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a replay script: the reader must report a line or give
// steps, never crash, and every step it gives must be well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pelomir::ReplayScript script = pelomir::parse_replay_script(text);
  if (!script.error.empty()) {
    if (script.error.rfind("line ", 0) != 0) {
      std::abort();  // an error must name its line
    }
    return 0;
  }
  for (const pelomir::ScriptStep& step : script.steps) {
    if (step.line < 1) {
      std::abort();
    }
    if (step.kind == pelomir::ScriptStep::Kind::Shot && step.path.empty()) {
      std::abort();
    }
  }
  return 0;
}
