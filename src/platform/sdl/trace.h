// SPDX-License-Identifier: GPL-2.0-or-later
// A timing trace of the window machine for the speed measurements in
// bench/ and the window tests: when PELOMIR_TRACE names a file, one line
// is appended there for the start, for every picture presented (and the
// areas it changed), every key received and every note queued, each
// stamped with CLOCK_MONOTONIC in nanoseconds. Without
// the variable no file is opened and every call returns at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/changed_area.h"
#include "machine/machine.h"

namespace pelomir {

class Trace {
 public:
  // Opens the file the environment names, if any, and writes "start NS";
  // a file that cannot be opened leaves the trace off (it is a diagnostic,
  // never a reason to stop the game).
  Trace();
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool on() const { return fd_ >= 0; }
  // "WHAT NS", e.g. "ready NS" once the window and the sound are open.
  void mark(std::string_view what);
  // "present NS LEFT TOP RIGHT BOTTOM", or "present NS same" when the
  // picture equals the one shown.
  void present(const std::optional<ScreenArea>& sent);
  // "changed NS LEFT TOP RIGHT BOTTOM ..." after a present that sent
  // something: each area that differed from the picture before.
  void changed(const std::vector<ScreenArea>& areas);
  // "key NS CODE SCAN PRESS_ONLY".
  void key(const KeyEvent& event);
  // "note NS NOW START DIVISOR TONE GAP": a note queued at the clock's
  // fast tick NOW, so its START can be placed on CLOCK_MONOTONIC.
  void note(const Note& note, std::uint64_t now_fast_ticks);

 private:
  void write_line(std::string_view text);

  int fd_ = -1;
};

}  // namespace pelomir
