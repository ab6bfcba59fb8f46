# SPDX-License-Identifier: GPL-2.0-or-later
"""The desktop game in a real window on the X server named by DISPLAY, as
the speed measurements drive it: started with its timing trace on (the
environment variable PELOMIR_TRACE), fed keys with xdotool, and watched
through the trace's lines and the process's /proc entries.

Trace lines, each stamped with CLOCK_MONOTONIC nanoseconds (the clock of
Python's time.monotonic_ns):
  start NS                          the machine begins (before SDL starts)
  ready NS                          the window and the sound are open
  present NS LEFT TOP RIGHT BOTTOM  a picture shown; the area sent on
  present NS same                   a picture equal to the one shown
  changed NS LEFT TOP RIGHT BOTTOM ...  after a present: each area changed
  key NS CODE SCAN PRESS_ONLY       a key event received from SDL
  sound NS                          the sound device is open
  note NS NOW START DIVISOR TONE GAP  a note queued at fast tick NOW
The floor (bench/floor) writes "start" and "present" the same way.
"""

import os
import signal
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path


@dataclass
class Line:
    kind: str
    ns: int
    fields: list

    def area(self):
        """(left, top, right, bottom) of a present, None for 'same'."""
        if self.kind != "present" or self.fields == ["same"]:
            return None
        return tuple(int(f) for f in self.fields)


@dataclass
class Box:
    left: int
    top: int
    right: int
    bottom: int

    def meets(self, area):
        return (area is not None and area[0] <= self.right and
                area[2] >= self.left and area[1] <= self.bottom and
                area[3] >= self.top)

    def holds(self, area):
        return (area is not None and area[0] >= self.left and
                area[2] <= self.right and area[1] >= self.top and
                area[3] <= self.bottom)


class Trace:
    """The lines of a trace file so far; read() takes in new ones."""

    def __init__(self, path):
        self.path = Path(path)
        self.offset = 0
        self.rest = b""
        self.lines = []

    def read(self):
        try:
            with open(self.path, "rb") as trace:
                trace.seek(self.offset)
                data = trace.read()
        except FileNotFoundError:
            return
        self.offset += len(data)
        data = self.rest + data
        *whole, self.rest = data.split(b"\n")
        for text in whole:
            parts = text.decode("ascii").split()
            self.lines.append(Line(parts[0], int(parts[1]), parts[2:]))

    def first(self, kind, after_ns=0, where=None):
        for line in self.lines:
            if line.kind == kind and line.ns > after_ns and (
                    where is None or where(line)):
                return line
        return None


class SessionError(RuntimeError):
    pass


# Where every run's trace goes unless a run names its own directory; set
# by the measuring program (None: each run's own directory).
TRACE_DIR = None


CLOCK_TICK_NS = 1e9 / os.sysconf("SC_CLK_TCK")


def task_cpu_ns(task):
    """CPU time of one thread: exact from schedstat, or in clock ticks of
    user and system time where the kernel keeps no schedstat."""
    try:
        return int((task / "schedstat").read_text().split()[0])
    except FileNotFoundError:
        if not (task / "stat").exists():
            raise
    # The fields after the name in parentheses; utime and stime are the
    # 14th and 15th of the whole line.
    fields = (task / "stat").read_text().rsplit(")", 1)[1].split()
    return int((int(fields[11]) + int(fields[12])) * CLOCK_TICK_NS)


def thread_cpu_ns(pid):
    """CPU time each thread of `pid` has run so far, in nanoseconds, by
    thread name (threads of one name added up)."""
    times = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            name = (task / "comm").read_text().strip()
            ran = task_cpu_ns(task)
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended meanwhile
        times[name] = times.get(name, 0) + ran
    return times


def cpu_ns(pid):
    """CPU time all threads of `pid` have run, in nanoseconds."""
    return sum(thread_cpu_ns(pid).values())


def status_kb(pid, field):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise SessionError(f"no {field} in /proc/{pid}/status")


class WindowGame:
    """One run of the game (or of the floor, with its `args`) in its own
    directory, its sound on SDL's disk driver or, given `pulse` (a
    PULSE_SERVER), on that PulseAudio server. The trace goes to
    `trace_dir` when given (bench/run gives a directory in memory: a line
    appended to a file on disk costs the game more than a blink of the
    prompt does, and a player runs without a trace)."""

    def __init__(self, game, directory, name, args=(), pulse="",
                 trace_dir=None):
        self.directory = Path(directory)
        self.directory.mkdir(parents=True, exist_ok=True)
        self.trace = Trace(Path(trace_dir or TRACE_DIR or self.directory) /
                           f"{self.directory.name}_{name}.trace")
        self.log = self.directory / f"{name}.log"
        self.env = dict(os.environ)
        self.env["PELOMIR_TRACE"] = str(self.trace.path)
        if pulse:
            self.env["SDL_AUDIODRIVER"] = "pulseaudio"
            self.env["PULSE_SERVER"] = pulse
        else:
            # SDL's disk driver has a sound thread that keeps a device's
            # pace on any machine; writing the stream to a real file would
            # add a filesystem's work that no sound device does.
            self.env["SDL_AUDIODRIVER"] = "disk"
            self.env["SDL_DISKAUDIOFILE"] = os.devnull
        self.args = [str(a) for a in args]
        self.game = game
        self.process = None
        self.exec_ns = 0
        self.window = None

    def start(self):
        self.trace.path.unlink(missing_ok=True)
        with open(self.log, "wb") as log:
            self.exec_ns = time.monotonic_ns()
            self.process = subprocess.Popen([str(self.game), *self.args],
                                            cwd=self.directory, env=self.env,
                                            stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log)

    @property
    def pid(self):
        return self.process.pid

    def wait_for(self, kind, after_ns=0, where=None, timeout=10.0,
                 what="a line"):
        deadline = time.monotonic() + timeout
        while True:
            self.trace.read()
            line = self.trace.first(kind, after_ns, where)
            if line is not None:
                return line
            if self.process.poll() is not None:
                raise SessionError(f"the game ended while waiting for {what} "
                                   f"(status {self.process.returncode}): "
                                   f"{self.log.read_text(errors='replace')}")
            if time.monotonic() > deadline:
                raise SessionError(f"no {what} within {timeout} s")
            # The game stamps its own lines: looking less often changes
            # no result, and leaves the CPU to the game.
            time.sleep(0.005)

    def find_window(self):
        found = subprocess.run(
            # By the process, not by the title: in a UTF-8 locale the game
            # names its window in UTF8_STRING, which xdotool's --name does
            # not read.
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid",
             str(self.process.pid)],
            capture_output=True, text=True, timeout=20)
        ids = found.stdout.split()
        if not ids:
            raise SessionError("the game's window is not on the display")
        self.window = ids[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window],
                       capture_output=True, timeout=10)

    def key(self, name):
        """Sends a key; returns the moment just before it was sent."""
        sent_ns = time.monotonic_ns()
        subprocess.run(["xdotool", "key", name], check=True, timeout=10)
        return sent_ns

    def cpu_percent(self, seconds):
        """% of one core the game used over `seconds` from now, all its
        threads, and the part of that the sound thread (SDL's audio
        thread, which feeds the device) used."""
        before = thread_cpu_ns(self.pid)
        start = time.monotonic_ns()
        time.sleep(seconds)
        after = thread_cpu_ns(self.pid)
        elapsed = time.monotonic_ns() - start
        used = {name: ran - before.get(name, 0) for name, ran in after.items()}
        # SDL's audio threads (the device's, and PulseAudio's hotplug).
        sound = sum(ran for name, ran in used.items()
                    if name.startswith(("SDLAudio", "PulseHotplug")))
        return (100.0 * sum(used.values()) / elapsed,
                100.0 * sound / elapsed)

    def stop(self, timeout=5.0):
        """Asks the game to end as a desktop would (SIGTERM) and waits."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.wait_exit(timeout)

    def end(self):
        """Ends the game however far it got (after a failed measurement)."""
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def wait_exit(self, timeout=5.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise SessionError(f"the game did not end within {timeout} s")
