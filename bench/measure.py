# SPDX-License-Identifier: GPL-2.0-or-later
"""The speed of the game, measured in one run and printed as tables next
to its goals: start-up, memory, CPU while waiting, key to screen in the
real window, the replay's speed and the timing of the rendered notes; and
the window figures against the floor, a bare SDL2 program with the same
window (bench/floor), measured in the same run.

Usage: measure.py --game PELOMIR --replay PELOMIR_REPLAY --floor FLOOR
                  --work DIR [--pulse PULSE_SERVER] [--xvfb-pid PID]
The window measurements need an X server in DISPLAY (bench/run starts a
private Xvfb); with --pulse the sound is measured on that PulseAudio too,
its null sink "bench" recorded to time the notes. The idle prompt is
measured twice: a second after it shows (a sound server may still be
playing the start-up note then) and once more after that, settled. The
traces are written to /dev/shm where it exists. Exit status: 0 every
goal met, 1 a goal missed, 2 a measurement could not be made.
"""

import argparse
import json
import os
from array import array
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import hundred_rounds  # noqa: E402
import note_timing  # noqa: E402
import window_session  # noqa: E402
from window_session import (Box, SessionError, WindowGame,  # noqa: E402
                            cpu_ns, status_kb)

STARTUP_RUNS = 10
CPU_SECONDS = 5.0
SETTLE_SECONDS = 1.0
# The prompt once the start-up note has surely played out: a sound
# server may play it seconds late, and until then the stream runs.
SETTLED_AFTER_START_SECONDS = 3.0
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
        self.settled_from_s = 0.0  # when the settled prompt was measured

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

    def start_at_the_prompt(self):
        """Starts the game, waits for its first letter prompt and measures
        the prompt's CPU, first right away and then settled."""
        self.game.start()
        self.game.wait_for("present", what="the first picture")
        self.game.find_window()
        self.until(QUESTION, 0, inside=True, what="the blinking prompt")
        self.measure_cpu("prompt")
        self.measure_settled_prompt()

    def measure_settled_prompt(self):
        """The same prompt from SETTLED_AFTER_START_SECONDS after the
        start on (the first measurement may include the start-up note)."""
        rest_ns = (self.game.exec_ns + SETTLED_AFTER_START_SECONDS * 1e9 -
                   time.monotonic_ns())
        if rest_ns > 0:
            time.sleep(rest_ns / 1e9)
        self.settled_from_s = (time.monotonic_ns() - self.game.exec_ns) / 1e9
        self.cpu["prompt_settled"] = self.game.cpu_percent(CPU_SECONDS)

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
        # Round 1: won without a mistake; every letter waits out a blink.
        self.start_at_the_prompt()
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


def first_picture_ms(program, directory, args=()):
    """One start: milliseconds from exec to the first picture, and the
    run's trace."""
    run = WindowGame(program, directory, "start", args)
    run.start()
    try:
        first = run.wait_for("present", what="the first picture")
        status = run.stop()
    finally:
        run.end()
    if status != 0:
        raise SessionError(f"{Path(program).name} ended with status {status}")
    return (first.ns - run.exec_ns) / 1e6, run


def measure_startup(game_path, floor_path, work):
    """Milliseconds from exec to the first picture for the game (median,
    worst, and the medians of its parts) and for the floor (median); the
    two start in turn, so both meet the same state of the machine."""
    totals, parts, floor_totals = [], [], []
    for run in range(STARTUP_RUNS):
        directory = work / f"start{run}"
        write_words(directory, SESSION_WORDS)
        total, game = first_picture_ms(game_path, directory)
        start = game.trace.first("start")
        ready = game.trace.first("ready")
        first = game.trace.first("present")
        totals.append(total)
        parts.append(((start.ns - game.exec_ns) / 1e6,
                      (ready.ns - start.ns) / 1e6,
                      (first.ns - ready.ns) / 1e6))
        floor_totals.append(first_picture_ms(floor_path,
                                             work / f"floor_start{run}")[0])
    middle = [statistics.median(p[i] for p in parts) for i in range(3)]
    return (statistics.median(totals), max(totals), middle,
            statistics.median(floor_totals))


def measure_floor(floor_path, work, audio, pulse=""):
    """The floor at rest: (% of a core, peak memory in kB)."""
    name = ("floor_audio" if audio else "floor") + ("_pulse" if pulse else "")
    args = ("--audio",) if audio else ()
    run = WindowGame(floor_path, work / name, name, args, pulse)
    run.start()
    try:
        run.wait_for("sound" if audio else "present",
                     what="the floor's picture and sound")
        time.sleep(SETTLE_SECONDS)
        percent, _ = run.cpu_percent(CPU_SECONDS)
        peak_kb = status_kb(run.pid, "VmHWM")
        status = run.stop()
    finally:
        run.end()
    if status != 0:
        raise SessionError(f"the floor ended with status {status}")
    return percent, peak_kb


# Sound louder than this (of full scale) in the recording is a note.
ONSET_LEVEL = 0.05
# An onset follows at least this much silence.
ONSET_SILENCE_SECONDS = 0.05
FAST_TICK_NS = 1e9 * 2048 / 1193182


def recorded_onsets(path, rate_hz):
    """Seconds into a raw s16le mono recording at which sound begins after
    a silence."""
    data = array("h")
    data.frombytes(Path(path).read_bytes()[:Path(path).stat().st_size // 2 * 2])
    level = ONSET_LEVEL * 32768
    quiet_needed = int(ONSET_SILENCE_SECONDS * rate_hz)
    onsets, quiet = [], quiet_needed
    for index, sample in enumerate(data):
        if abs(sample) > level:
            if quiet >= quiet_needed:
                onsets.append(index / rate_hz)
            quiet = 0
        else:
            quiet += 1
    return onsets


def timeline_onsets(trace, after_ns):
    """CLOCK_MONOTONIC nanoseconds at which the notes queued after
    `after_ns` that follow a silence are due."""
    onsets, end = [], None
    for line in trace.lines:
        if line.kind != "note":
            continue
        now, start, divisor, tone, gap = (int(f) for f in line.fields)
        if divisor > 36 and (end is None or start > end) and \
                line.ns > after_ns:
            onsets.append(line.ns + (start - now) * FAST_TICK_NS)
        end = start + tone + gap
    return onsets


def measure_pulse_game(game_path, work, pulse):
    """The game on PulseAudio: CPU at the waiting letter prompt, and the
    onsets of the key tones after a silence as recorded from the null
    sink's monitor against the timeline. Returns (% of a core, sound
    thread's part, [onset minus timeline, ms])."""
    directory = work / "pulse_session"
    write_words(directory, SESSION_WORDS)
    session = Session(WindowGame(game_path, directory, "pulse", pulse=pulse))
    game = session.game
    recording = directory / "monitor.raw"
    recorder = None
    try:
        session.start_at_the_prompt()
        env = dict(os.environ, PULSE_SERVER=pulse)
        recorder = subprocess.Popen(
            ["parec", "--device=bench.monitor", "--format=s16le",
             "--rate=44100", "--channels=1", "--raw", "--latency-msec=5",
             str(recording)], env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        began_ns = time.monotonic_ns()
        line = None
        for word in range(2):
            if line is not None:
                line = session.next_round(line.ns)
            for i, name in enumerate("krst"):
                # Keys at changing moments of the clock's tick.
                time.sleep(0.15 + 0.037 * i)
                line = session.letter(name, True, last=(name == "t"))
        time.sleep(0.5)
    finally:
        if recorder is not None:
            recorder.send_signal(signal.SIGINT)
            recorder.wait(5)
        game.end()
    game.trace.read()
    due = timeline_onsets(game.trace, began_ns)
    heard = recorded_onsets(recording, 44100)
    if len(heard) != len(due) or not due:
        raise SessionError(f"{len(heard)} onsets recorded from PulseAudio for "
                           f"{len(due)} notes after a silence")
    # The recording's first sample has no exact CLOCK_MONOTONIC time: the
    # onsets are held against the timeline up to one constant latency.
    return session.cpu["prompt"] + ([
        (h * 1e9 - (d - due[0])) / 1e6 for h, d in zip(heard, due)],
        session.cpu["prompt_settled"], session.settled_from_s)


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


class FloorTable:
    """The game's figures as ratios to the floor's."""

    def __init__(self):
        self.rows = []
        self.missed = []

    def row(self, what, game, floor, unit, most_ratio, goal=None, met=None):
        ratio = game / floor if floor > 0 else float("inf")
        if most_ratio is not None:
            goal = f"<= {most_ratio:.2f}x"
            met = ratio <= most_ratio
        digits = 3 if unit == "%" else 1
        self.rows.append((what, f"{game:.{digits}f} {unit}",
                          f"{floor:.{digits}f} {unit}", f"{ratio:.2f}x", goal,
                          "yes" if met else "NO"))
        if not met:
            self.missed.append(what)

    def print(self, title):
        heads = ("figure", "game", "floor", "ratio", "goal", "met")
        widths = [max(len(r[i]) for r in self.rows + [heads])
                  for i in range(6)]
        print(title)
        for cells in [heads] + self.rows:
            print("  ".join(c.ljust(w) for c, w in zip(cells, widths))
                  .rstrip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True, type=Path)
    parser.add_argument("--replay", required=True, type=Path)
    parser.add_argument("--floor", required=True, type=Path)
    parser.add_argument("--pulse", default="")
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--xvfb-pid", type=int)
    args = parser.parse_args()
    work = args.work
    # The traces in memory where there is a memory file system.
    trace_dir = None
    if Path("/dev/shm").is_dir():
        trace_dir = tempfile.mkdtemp(prefix="pelomir-bench-", dir="/dev/shm")
        window_session.TRACE_DIR = trace_dir
    try:
        return measure_all(args, work)
    finally:
        if trace_dir is not None:
            shutil.rmtree(trace_dir, ignore_errors=True)


def measure_all(args, work):
    try:
        say("measuring the start-up of the game and the floor ...")
        startup_ms, startup_worst_ms, parts, floor_startup_ms = \
            measure_startup(args.game, args.floor, work)
        say("measuring the floor at rest ...")
        floor_cpu, floor_kb = measure_floor(args.floor, work, False)
        floor_audio_cpu, floor_audio_kb = measure_floor(args.floor, work, True)
        pulse = None
        if args.pulse:
            say("measuring the floor and the game on PulseAudio ...")
            pulse_floor_cpu, _ = measure_floor(args.floor, work, True,
                                               args.pulse)
            pulse = (pulse_floor_cpu,
                     *measure_pulse_game(args.game, work, args.pulse))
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
              f">= {hundred_rounds.SPEED_GOAL}x",
              simulated / wall >= hundred_rounds.SPEED_GOAL)
    table.row(f"note timing: largest error ({notes} notes)",
              f"{round(worst)} fast ticks ({worst:.4f})", "0 fast ticks",
              round(worst) == 0)
    table.print(f"Pelomir speed on {host()}")

    floor = FloorTable()
    floor.row("start-up: exec to first picture (median of 10)",
              startup_ms, floor_startup_ms, "ms", 1.10)
    floor.row("peak memory (game after three rounds, floor at rest)",
              session.peak_kb / 1024, floor_audio_kb / 1024, "MiB", 1.25)
    prompt_cpu = session.cpu["prompt"][0]
    settled_cpu = session.cpu["prompt_settled"][0]
    floor.row("idle CPU at the letter prompt, disk driver (% of a core)",
              prompt_cpu, floor_audio_cpu, "%", None,
              "<= 0.10 % and below the floor",
              prompt_cpu <= 0.10 and prompt_cpu < floor_audio_cpu)
    floor.row(f"  the same, settled ({session.settled_from_s:.0f} s on)",
              settled_cpu, floor_audio_cpu, "%", None,
              "<= 0.10 % and below the floor",
              settled_cpu <= 0.10 and settled_cpu < floor_audio_cpu)
    if pulse is not None:
        (pulse_floor_cpu, pulse_cpu, pulse_sound, offsets,
         (pulse_settled, pulse_settled_sound), pulse_from_s) = pulse
        floor.row("idle CPU at the letter prompt, PulseAudio (% of a core)",
                  pulse_cpu, pulse_floor_cpu, "%", None,
                  "<= 0.10 % and below the floor",
                  pulse_cpu <= 0.10 and pulse_cpu < pulse_floor_cpu)
        floor.row(f"  the same, settled "
                  f"({pulse_from_s:.0f} s on)",
                  pulse_settled, pulse_floor_cpu, "%", None,
                  "<= 0.10 % and below the floor",
                  pulse_settled <= 0.10 and pulse_settled < pulse_floor_cpu)
        middle = statistics.median(offsets)
        spread = max(abs(o - middle) for o in offsets)
        table_line = (f"note onsets after a silence, PulseAudio "
                      f"({len(offsets)} notes)")
        floor.rows.append((table_line, f"within {spread:.2f} ms", "", "",
                           "<= 5 ms of the timeline",
                           "yes" if spread <= 5.0 else "NO"))
        if spread > 5.0:
            floor.missed.append(table_line)
    floor.print("Against the floor (the same window from a bare SDL2 "
                "program, with the sound device open; in this run)")
    print(f"floor without a sound device: {floor_cpu:.3f} % of a core, "
          f"{floor_kb / 1024:.1f} MiB; with one: {floor_audio_cpu:.3f} %, "
          f"{floor_audio_kb / 1024:.1f} MiB")
    if pulse is not None:
        print(f"on PulseAudio the game's sound threads used "
              f"{pulse_sound:.3f} % of a core at the prompt "
              f"({pulse_settled_sound:.3f} % settled); onsets minus "
              f"timeline (ms, the first taken as 0): "
              + ", ".join(f"{o - offsets[0]:+.2f}" for o in offsets))
    table.missed += floor.missed
    print(f"start-up parts (medians): exec to main {parts[0]:.1f} ms, "
          f"SDL, window and sound {parts[1]:.1f} ms, first picture "
          f"{parts[2]:.1f} ms; worst run {startup_worst_ms:.1f} ms")
    print("sound: SDL's disk driver into /dev/null, a device thread paced "
          "in real time, 43 buffers of 1024 samples a second while a note "
          "sounds, parked between notes")
    if xvfb_percent is not None:
        print(f"X server during the window session: {xvfb_percent:.2f} % "
              f"of a core")
    if table.missed:
        print("missed: " + "; ".join(table.missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
