"""The speed of the game, measured in one run and printed as one table
next to its goals: start-up, memory, CPU while waiting, key to screen in
the real window, the replay's speed and the timing of the rendered notes.

Usage: measure.py --game PELOMIR --replay PELOMIR_REPLAY --work DIR
                  [--xvfb-pid PID]
The window measurements need an X server in DISPLAY (bench/run starts a
private Xvfb). Exit status: 0 every goal met, 1 a goal missed, 2 a
measurement could not be made.
"""

import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import hundred_rounds  # noqa: E402
import note_timing  # noqa: E402
from window_session import (Box, SessionError, WindowGame,  # noqa: E402
                            cpu_ns, status_kb)

STARTUP_RUNS = 10
CPU_SECONDS = 5.0
SETTLE_SECONDS = 1.0
REPLAY_RUNS = 3
FRAME_MS = 1000.0 / 60.0

# Every word of the window session is an order of K, R, S and T.
SESSION_WORDS = ["KRST", "TRSK", "STRK", "RSKT", "SKRT"]
OWN_WORD = "prst"
WRONG = "bdfghj"

# Where the effect of a key shows on the screen (pixels, ends included).
ECHO = Box(152, 112, 159, 127)  # the letter at the prompt, row 8 column 20
QUESTION = Box(328, 209, 335, 222)  # the blinking question mark
INTERLUDE = Box(123, 383, 170, 398)  # the highlight over "<TIPKA>"
OWN_FIELD = Box(303, 100, 607, 137)  # the own-word field and its frame
STATISTICS = Box(0, 0, 639, 300)  # the interlude draws nothing up here


def own_character(i):
    """The own-word field's i-th character cell (row 8, column 39 + i)."""
    left = 8 * (38 + i)
    return Box(left, 112, left + 7, 127)


def say(text):
    print(text, file=sys.stderr, flush=True)


class Session:
    """The game in a window, played through three rounds like a player
    would, with the key latencies and CPU shares noted on the way."""

    def __init__(self, game):
        self.game = game
        self.at_once_ms = []  # keys the game reads as soon as they come
        self.after_blink_ms = []  # keys the prompt takes after its blink
        self.cpu = {}  # % of a core, and the sound thread's part of it
        self.peak_kb = 0

    def press(self, name, effect, waits_out_blink):
        """Sends a key, finds it in the trace and the first picture that
        shows its effect; returns that picture's trace line."""
        sent_ns = self.game.key(name)
        key = self.game.wait_for("key", sent_ns, what=f"the key {name}")
        shown = self.game.wait_for(
            "present", key.ns, where=lambda line: effect.meets(line.area()),
            what=f"the effect of the key {name}")
        latency_ms = (shown.ns - key.ns) / 1e6
        (self.after_blink_ms if waits_out_blink else self.at_once_ms).append(
            latency_ms)
        return shown

    def until(self, box, after_ns, inside=False, what="a picture"):
        test = box.holds if inside else box.meets
        return self.game.wait_for("present", after_ns,
                                  where=lambda line: test(line.area()),
                                  what=what)

    def letter(self, name, waits_out_blink, last=False):
        shown = self.press(name, ECHO, waits_out_blink)
        if last:
            return self.until(INTERLUDE, shown.ns, what="the interlude")
        # The prompt drawn afresh (the echo blanked) means the game waits
        # for the next letter, type-ahead already thrown away.
        return self.until(ECHO, shown.ns, what="the prompt again")

    def measure_cpu(self, name):
        time.sleep(SETTLE_SECONDS)
        self.cpu[name] = self.game.cpu_percent(CPU_SECONDS)

    def next_round(self, after_ns):
        sent_ns = self.game.key("space")
        return self.until(QUESTION, max(after_ns, sent_ns), inside=True,
                          what="the blinking prompt of the next round")

    def play(self):
        try:
            self.play_rounds()
        finally:
            self.game.end()

    def play_rounds(self):
        game = self.game
        game.start()
        game.wait_for("present", what="the first picture")
        game.find_window()
        self.until(QUESTION, 0, inside=True, what="the blinking prompt")

        # Round 1: won without a mistake; every letter waits out a blink.
        self.measure_cpu("prompt")
        for name in "krs":
            self.letter(name, True)
        line = self.letter("t", True, last=True)
        self.measure_cpu("interlude_hop")

        # Round 2: lost. From the sixth mistake on the prompt only polls.
        line = self.next_round(line.ns)
        for name in WRONG:
            self.letter(name, True)
        self.letter("l", False)
        line = self.letter("m", False, last=True)

        # Round 3: an own word, won on the gallows.
        line = self.next_round(line.ns)
        self.press("F2", OWN_FIELD, False)
        for i, name in enumerate(OWN_WORD, start=1):
            self.press(name, own_character(i), False)
        sent_ns = game.key("Return")
        self.until(QUESTION, sent_ns, inside=True,
                   what="the prompt for the own word")
        for name in WRONG:
            self.letter(name, True)
        self.measure_cpu("prompt_polling")
        for name in OWN_WORD[:-1]:
            self.letter(name, False)
        self.letter(OWN_WORD[-1], False, last=True)
        self.measure_cpu("interlude_highlight")

        sent_ns = game.key("Escape")
        self.until(STATISTICS, sent_ns, what="the statistics")
        self.measure_cpu("statistics")
        self.peak_kb = status_kb(game.pid, "VmHWM")
        game.key("space")
        status = game.wait_exit()
        if status != 0:
            raise SessionError(f"the game ended with status {status}")


def write_words(directory, words):
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "BESEDE.TXT").write_bytes(
        b"".join(w.encode("ascii") + b"\r\n" for w in words))


def measure_startup(game_path, work):
    """Milliseconds from exec to the first picture, and its parts."""
    totals, parts = [], []
    for run in range(STARTUP_RUNS):
        directory = work / f"start{run}"
        write_words(directory, SESSION_WORDS)
        game = WindowGame(game_path, directory, "start")
        game.start()
        try:
            first = game.wait_for("present", what="the first picture")
            status = game.stop()
        finally:
            game.end()
        start = game.trace.first("start")
        ready = game.trace.first("ready")
        totals.append((first.ns - game.exec_ns) / 1e6)
        parts.append(((start.ns - game.exec_ns) / 1e6,
                      (ready.ns - start.ns) / 1e6,
                      (first.ns - ready.ns) / 1e6))
        if status != 0:
            raise SessionError(f"start-up run {run + 1} ended with status "
                               f"{status}")
    middle = [statistics.median(p[i] for p in parts) for i in range(3)]
    return statistics.median(totals), max(totals), middle


def run_replay(replay_path, directory, extra=()):
    """One replay of the 100 rounds: (report, wall seconds)."""
    script, expected = hundred_rounds.write(directory)
    began = time.monotonic_ns()
    done = subprocess.run([str(replay_path), "--dir", str(directory), *extra,
                           str(script)], capture_output=True, timeout=600)
    wall_seconds = (time.monotonic_ns() - began) / 1e9
    if done.returncode != 0:
        raise SessionError(f"the replay failed ({done.returncode}): "
                           f"{done.stderr.decode(errors='replace')}")
    report = json.loads(done.stdout)
    mismatch = hundred_rounds.check_report(report, expected)
    if mismatch:
        raise SessionError(f"the 100-round script fell out of step: "
                           f"{mismatch}")
    return report, wall_seconds


def measure_replay(replay_path, work):
    directory = work / "replay"
    directory.mkdir(parents=True, exist_ok=True)
    runs = [run_replay(replay_path, directory) for _ in range(REPLAY_RUNS)]
    simulated = runs[0][0]["seconds"]
    wall = statistics.median(wall for _, wall in runs)
    wav = directory / "sound.wav"
    report, _ = run_replay(replay_path, directory, ("--wav", str(wav)))
    rate_hz, frames = note_timing.read_wav(wav)
    worst, notes = note_timing.measure(report, frames, rate_hz)
    return simulated, wall, worst, notes


def host():
    model = ""
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return (f"{model or platform.processor() or 'unknown CPU'}, "
            f"{os.cpu_count()} cores, Linux {platform.release()}")


class Table:
    def __init__(self):
        self.rows = []
        self.missed = []

    def row(self, what, result, goal="", met=None):
        mark = "" if met is None else ("yes" if met else "NO")
        if met is False:
            self.missed.append(what)
        self.rows.append((what, result, goal, mark))

    def print(self, title):
        heads = ("measurement", "result", "goal", "met")
        widths = [max(len(r[i]) for r in self.rows + [heads])
                  for i in range(4)]
        print(title)
        for cells in [heads] + self.rows:
            print("  ".join(c.ljust(w) for c, w in zip(cells, widths))
                  .rstrip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True, type=Path)
    parser.add_argument("--replay", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--xvfb-pid", type=int)
    args = parser.parse_args()
    work = args.work

    try:
        say("measuring the start-up ...")
        startup_ms, startup_worst_ms, parts = measure_startup(args.game, work)
        say("playing three rounds in the window ...")
        session_dir = work / "session"
        write_words(session_dir, SESSION_WORDS)
        session = Session(WindowGame(args.game, session_dir, "session"))
        xvfb_before = cpu_ns(args.xvfb_pid) if args.xvfb_pid else None
        session_began = time.monotonic_ns()
        session.play()
        xvfb_percent = None
        if xvfb_before is not None:
            xvfb_percent = 100.0 * (cpu_ns(args.xvfb_pid) - xvfb_before) / (
                time.monotonic_ns() - session_began)
        say("running the 100-round replay ...")
        simulated, wall, worst, notes = measure_replay(args.replay, work)
    except (SessionError, OSError, ValueError, subprocess.SubprocessError) \
            as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 2

    table = Table()
    table.row("start-up: exec to first picture (median of 10)",
              f"{startup_ms:.1f} ms", "< 50 ms", startup_ms < 50)
    table.row("peak memory after three rounds (VmHWM)",
              f"{session.peak_kb * 1024 / 1e6:.1f} MB", "< 30 MB",
              session.peak_kb * 1024 < 30e6)
    for key, what in [
            ("prompt", "CPU of a core: letter prompt, mark blinking"),
            ("prompt_polling", "CPU of a core: prompt after 6 mistakes"),
            ("interlude_hop", "CPU of a core: interlude, man hops"),
            ("interlude_highlight", "CPU of a core: interlude, highlight"),
            ("statistics", "CPU of a core: statistics screen")]:
        percent, sound = session.cpu[key]
        table.row(what, f"{percent:.3f} % (sound thread {sound:.3f})",
                  "< 0.5 %", percent < 0.5)
    keys = session.at_once_ms
    table.row(f"key to screen: F2, own word, polling prompt ({len(keys)})",
              f"median {statistics.median(keys):.2f} ms, "
              f"worst {max(keys):.2f} ms", f"<= {FRAME_MS:.1f} ms",
              max(keys) <= FRAME_MS)
    blink = session.after_blink_ms
    table.row(f"key to screen: letters at the blinking prompt ({len(blink)})",
              f"median {statistics.median(blink):.0f} ms, "
              f"worst {max(blink):.0f} ms",
              "after the blink, by the rules")
    table.row("replay: 100 rounds",
              f"{simulated:.0f} s in {wall:.3f} s = {simulated / wall:.0f}x",
              ">= 1000x", simulated / wall >= 1000)
    table.row(f"note timing: largest error ({notes} notes)",
              f"{round(worst)} fast ticks ({worst:.4f})", "0 fast ticks",
              round(worst) == 0)
    table.print(f"Pelomir speed on {host()}")
    print(f"start-up parts (medians): exec to main {parts[0]:.1f} ms, "
          f"SDL, window and sound {parts[1]:.1f} ms, first picture "
          f"{parts[2]:.1f} ms; worst run {startup_worst_ms:.1f} ms")
    print("sound: SDL's disk driver into /dev/null, a device thread paced "
          "in real time, 43 buffers of 1024 samples a second")
    if xvfb_percent is not None:
        print(f"X server during the window session: {xvfb_percent:.2f} % "
              f"of a core")
    if table.missed:
        print("missed: " + "; ".join(table.missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
