// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT and SIGTERM as the game's close request, with a pipe the wait on
// the display sleeps on too, so that a waiting game sees the request at
// once.
#pragma once

#include <csignal>
#include <iterator>

namespace pelomir {

// While it lives, SIGINT and SIGTERM ask the game to close, as SDL's own
// handlers would; ours also write a byte into a pipe. A signal the
// program was started with ignored stays ignored, as with SDL.
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // The pipe's end to poll for reading; -1 when there is no pipe.
  int fd() const;
  // Whether a close was asked for; then empties the pipe.
  bool taken() const;

 private:
  static constexpr int signals_[] = {SIGINT, SIGTERM};
  bool installed_[std::size(signals_)] = {};
};

}  // namespace pelomir
