// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM and SIGHUP as the game's close request, with a pipe the
// wait on the display sleeps on too, so that a waiting game sees the
// request at once.
#pragma once

#include <csignal>
#include <iterator>

namespace pelomir {

// While it lives, SIGINT, SIGTERM and SIGHUP (a closed terminal, a logout)
// ask the game to close, as SDL's own handlers would for the first two;
// ours also write a byte into a pipe. A signal the program was started
// with ignored stays ignored, as with SDL. Once the game has ended on an
// error and shows its box, there is nothing to close in order: the
// signals are theirs again and end the program at once (end_at_once).
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // The pipe's end to poll for reading; -1 when there is no pipe.
  int fd() const;
  // The signals handled here end the program at once from now on, and a
  // process it starts (the message box's) ends with it.
  void end_at_once();
  // Whether a close was asked for; then empties the pipe.
  bool taken() const;

 private:
  static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
  bool installed_[std::size(signals_)] = {};
};

}  // namespace pelomir
