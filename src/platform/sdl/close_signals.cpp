// SPDX-License-Identifier: GPL-2.0-or-later
// The close signals' handler and its pipe (see close_signals.h): the
// handler only sets a flag and writes a byte, both safe in a signal.
#include "platform/sdl/close_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

namespace pelomir {
namespace {

volatile std::sig_atomic_t close_signalled = 0;
int signal_pipe[2] = {-1, -1};

extern "C" void on_close_signal(int /*signal*/) {
  const int saved_errno = errno;
  close_signalled = 1;
  if (signal_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// In a process forked from the game (the message box's): ends when the game
// does, so that a box whose game was ended does not stay on the screen.
extern "C" void end_with_parent() {
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) {
    _exit(1);
  }
}

}  // namespace

CloseSignals::CloseSignals() {
  close_signalled = 0;
  if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    signal_pipe[0] = signal_pipe[1] = -1;
  }
  for (std::size_t i = 0; i < std::size(signals_); ++i) {
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction old {};
    if (sigaction(signals_[i], nullptr, &old) == 0 &&
        old.sa_handler == SIG_DFL &&
        sigaction(signals_[i], &action, nullptr) == 0) {
      installed_[i] = true;
    }
  }
}

CloseSignals::~CloseSignals() {
  for (std::size_t i = 0; i < std::size(signals_); ++i) {
    if (installed_[i]) {
      std::signal(signals_[i], SIG_DFL);
    }
  }
  for (int& end : signal_pipe) {
    if (end >= 0) {
      close(end);
      end = -1;
    }
  }
}

int CloseSignals::fd() const {
  return signal_pipe[0];
}

void CloseSignals::end_at_once() {
  for (std::size_t i = 0; i < std::size(signals_); ++i) {
    if (installed_[i]) {
      std::signal(signals_[i], SIG_DFL);
      installed_[i] = false;
    }
  }
  static const bool forks_marked = [] {
    return pthread_atfork(nullptr, nullptr, end_with_parent) == 0;
  }();
  (void)forks_marked;
}

// The flag is set before the byte is written, so no read is needed
// without it.
bool CloseSignals::taken() const {
  if (close_signalled == 0) {
    return false;
  }
  char bytes[16];
  while (signal_pipe[0] >= 0 && read(signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
  return true;
}

}  // namespace pelomir
