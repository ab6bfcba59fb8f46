# SPDX-License-Identifier: GPL-2.0-or-later
"""A test stopped by SIGTERM or SIGHUP (a suite being stopped, a shell
closed) ends as on an error: its `finally` and `with` blocks run, so that
the browsers, drivers and desktops it started in sessions of their own,
out of reach of a signal to its process group, are ended too. Imported by
the modules that start them."""

import signal
import sys


def _end(number, _frame):
    sys.exit(128 + number)


for _number in (signal.SIGTERM, signal.SIGHUP):
    if signal.getsignal(_number) == signal.SIG_DFL:
        signal.signal(_number, _end)
