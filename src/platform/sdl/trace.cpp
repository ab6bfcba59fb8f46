// SPDX-License-Identifier: GPL-2.0-or-later
// The trace's lines go out with one write() each on a file opened for
// appending, so a measuring tool can read them while the game runs and
// lines of two runs never interleave inside a line.
#include "platform/sdl/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "machine/messages.h"

namespace pelomir {
namespace {

std::uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::string stamped(std::string_view what) {
  return std::string(what) + ' ' + std::to_string(monotonic_ns());
}

}  // namespace

Trace::Trace() {
  const char* path = std::getenv("PELOMIR_TRACE");
  if (path == nullptr || *path == '\0') {
    return;
  }
  fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    std::fprintf(
        stderr, "pelomir: %s\n",
        format_message(_("cannot open the trace file %s"), path).c_str());
    return;
  }
  mark("start");
}

Trace::~Trace() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

void Trace::mark(std::string_view what) {
  if (on()) {
    write_line(stamped(what));
  }
}

void Trace::present(const std::optional<ScreenArea>& sent) {
  if (!on()) {
    return;
  }
  std::string line = stamped("present");
  if (sent) {
    line += ' ' + std::to_string(sent->left) + ' ' + std::to_string(sent->top) +
            ' ' + std::to_string(sent->right) + ' ' +
            std::to_string(sent->bottom);
  } else {
    line += " same";
  }
  write_line(line);
}

void Trace::changed(const std::vector<ScreenArea>& areas) {
  if (!on() || areas.empty()) {
    return;
  }
  std::string line = stamped("changed");
  for (const ScreenArea& area : areas) {
    line += ' ' + std::to_string(area.left) + ' ' + std::to_string(area.top) +
            ' ' + std::to_string(area.right) + ' ' +
            std::to_string(area.bottom);
  }
  write_line(line);
}

void Trace::key(const KeyEvent& event) {
  if (on()) {
    write_line(stamped("key") + ' ' + std::to_string(event.code) + ' ' +
               std::to_string(event.scan) + ' ' +
               (event.press_only ? "1" : "0"));
  }
}

void Trace::note(const Note& note, std::uint64_t now_fast_ticks) {
  if (on()) {
    write_line(stamped("note") + ' ' + std::to_string(now_fast_ticks) + ' ' +
               std::to_string(note.start_fast_tick) + ' ' +
               std::to_string(note.divisor) + ' ' +
               std::to_string(note.tone_fast_ticks) + ' ' +
               std::to_string(note.gap_fast_ticks));
  }
}

void Trace::write_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  // A short or failed write loses a line of a diagnostic, nothing more.
  if (write(fd_, line.data(), line.size()) < 0) {
    return;
  }
}

}  // namespace pelomir
