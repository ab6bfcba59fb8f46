# SPDX-License-Identifier: GPL-2.0-or-later
"""The web edition's speed in headless Chromium, measured in one run and
printed as one table next to its goals: page load to the start prompt,
start key to the first picture, the page's gzipped size, the renderer's
CPU at the waiting letter prompt, and key to canvas at the polling
prompt (F2 and the own-word field). On an emulated phone (390x844 at 3
device pixels a CSS pixel, touch): load to the start prompt cold (and from
the service worker's cache when the site has a worker that took the page
over), and tap to canvas on the on-screen keyboard. Then the CPU of all
of Chromium's processes (their threads' run time, schedstat) at the
waiting letter prompt beside two floor pages measured in the same run
(bench/web_floor: a still black canvas, and one that blinks the question
mark's area at the game's rhythm), in a Chromium started as plainly as
chromedriver's user would, in three rounds, as ratios to the blinking
floor with their min/median/max: 20 s at once after the start key and
one letter, and 20 s more once the letter's sound has settled. Beside
them the same 20 s against a third floor that blinks and, on a key,
plays the very notes the game played for the letter (sound.html): what
Chromium itself spends on a tab that sounds and falls silent, whatever
page makes the sound. The machine may be shared: the rounds and their
spread say how steady it was.

Usage: web_page.py SITE_DIR WORK_DIR [--rounds N] [--cpu-seconds S]
                   [--cpu-only]
Exit status: 0 every goal met, 1 a goal missed, 2 a measurement failed.
"""

import argparse
import gzip
import json
import os
import shutil
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" /
                       "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from web_browser import Browser, TestFailure  # noqa: E402
from web_site import Site  # noqa: E402
from web_touch import PHONE, Device  # noqa: E402

FLOOR_PAGES = Path(__file__).resolve().parent / "web_floor"

LOADS = 10
STARTS = 10
CPU_SECONDS = 30.0
PHONE_LOADS = 10
ROUNDS = 3
ROUND_CPU_SECONDS = 20.0
# The letter after the start key; the game answers it with a sound.
IDLE_LETTER = "b"
# After that letter a second measurement waits this long first: the
# letter's sound is over and so is what Chromium's browser process does
# once a tab's sound stops (a few seconds of drawing of its own).
SOUND_SETTLED_SECONDS = 8.0
# A freshly started Chromium does work of its own for its first half
# minute or so (its profile's databases): the rounds begin after it.
WARM_UP_SECONDS = 40.0
FRAME_MS = 1000.0 / 60.0
# The game's clock and its notes (machine.h): fast ticks of 2048 timer
# inputs; a note's pitch is the timer's input over its divisor, and a
# divisor of 36 or less is silence.
TIMER_INPUT_HZ = 1193182.0
FAST_TICK_SECONDS = 2048.0 / TIMER_INPUT_HZ
SILENT_DIVISOR = 36
WORDS = b"KRST\r\nTRSK\r\nSTRK\r\nRSKT\r\nSKRT\r\n"
# Where a key's effect shows (x1, y1, x2, y2, ends included).
OWN_FIELD = (303, 100, 607, 137)


def say(text):
    print(text, file=sys.stderr, flush=True)


def clock_ticks(pids):
    total = 0
    for pid in pids:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total


def run_nanoseconds(pid):
    """Each of a process's threads with its nanoseconds on a CPU so far."""
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                threads[task] = int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that has just ended
    return threads


def run_since(before, after):
    """Nanoseconds the threads ran between two readings: a thread started
    meanwhile counts whole, one that ended meanwhile loses its last slice
    (its time leaves the process's list with it)."""
    return sum(ns - before.get(task, 0) for task, ns in after.items())


def prompt_shown(browser):
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")


def picture_after(browser, after_ms, box, what):
    """Milliseconds from `after_ms` to the first picture after it that
    touches `box`."""
    deadline = time.monotonic() + 5
    x1, y1, x2, y2 = box
    while time.monotonic() < deadline:
        for p in browser.script("return pelomir.pictures()"):
            if p["at"] >= after_ms and p["left"] <= x2 and \
                    p["left"] + p["width"] - 1 >= x1 and p["top"] <= y2 and \
                    p["top"] + p["height"] - 1 >= y1:
                return p["at"] - after_ms
        time.sleep(0.02)
    pictures = browser.script("return pelomir.pictures()")[-6:]
    raise TestFailure(f"no picture of {what} after {after_ms:.1f} ms in "
                      f"{box}: the last were {pictures}")


def measure(site_dir, work):
    site = Site(site_dir)
    browser = Browser(work / "profile")
    try:
        page = f"{site.origin}/index.html"
        browser.open(page)
        prompt_shown(browser)
        words = work / "BESEDE.TXT"
        words.write_bytes(WORDS)
        browser.upload("import-file", words)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')", "the import")
        say("loading the page ...")
        loads = []
        for _ in range(LOADS):
            browser.open(page)
            prompt_shown(browser)
            loads.append(browser.script("return pelomir.timings().prompt"))
        say("starting games ...")
        starts = []
        for _ in range(STARTS):
            browser.open(page)
            prompt_shown(browser)
            browser.key("x")
            browser.wait_until("return pelomir.timings().firstPicture > 0",
                               "the first picture")
            t = browser.script("return pelomir.timings()")
            starts.append(t["firstPicture"] - t["startKey"])
        # The last game waits at its letter prompt, the mark blinking.
        time.sleep(1.5)
        renderers = browser.renderer_pids()
        if not renderers:
            raise TestFailure("no renderer process found")
        say(f"CPU of the renderer {renderers} at the letter prompt ...")
        hz = os.sysconf("SC_CLK_TCK")
        before = {pid: clock_ticks([pid]) for pid in renderers}
        began = time.monotonic()
        time.sleep(CPU_SECONDS)
        seconds = time.monotonic() - began
        shares = {pid: 100.0 * (clock_ticks([pid]) - ticks) / hz / seconds
                  for pid, ticks in before.items()}
        say(f"renderers' CPU: {shares}")
        audio = browser.script("return pelomir.audioState()")
        say(f"the audio context meanwhile: {audio}")
        cpu = max(shares.values())
        say("key to canvas at the own-word field ...")
        keys = []
        browser.key("F2")
        time.sleep(0.05)
        t = browser.script("return pelomir.timings()")
        keys.append(picture_after(browser, t["lastKey"], OWN_FIELD, "F2"))
        time.sleep(0.6)
        for letter in "PRSTKRST":
            browser.key(letter)
            time.sleep(0.15)
            t = browser.script("return pelomir.timings()")
            keys.append(picture_after(browser, t["lastKey"], OWN_FIELD,
                                      letter))
        return loads, starts, cpu, keys, renderers
    finally:
        browser.quit()
        site.close()


def process_table():
    """Every process's parent and command line."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as command_line:
                command = command_line.read().replace(b"\0", b" ")
        except (OSError, ValueError, IndexError):
            continue
        table[int(entry)] = (parent, command.decode(errors="replace"))
    return table


def chromium_processes(profile):
    """This browser's processes, each with its kind: "browser" for the
    one with the profile and no --type, else its --type (a utility with
    its sub-type)."""
    table = process_table()
    mark = f"--user-data-dir={profile}"
    roots = [pid for pid, (_, command) in table.items()
             if mark in command.split(" ") and "--type=" not in command]
    found = {}
    wanted = set(roots)
    while wanted:
        pid = wanted.pop()
        command = table[pid][1]
        kind = "browser"
        for word in command.split(" "):
            if word.startswith("--type="):
                kind = word[len("--type="):]
            if word.startswith("--utility-sub-type="):
                kind = "utility " + word.split("=", 1)[1].split(".")[0]
        found[pid] = kind
        wanted |= {child for child, (parent, _) in table.items()
                   if parent == pid and child not in found}
    return found


def cpu_by_kind(profile, seconds):
    """Percent of a core for each kind of process over `seconds` (the
    threads' run time from /proc/PID/task/*/schedstat), and for all
    together."""
    processes = chromium_processes(profile)
    before = {}
    for pid in processes:
        try:
            before[pid] = run_nanoseconds(pid)
        except OSError:
            pass
    began = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - began
    shares = {}
    for pid, used_before in before.items():
        try:
            used = run_since(used_before, run_nanoseconds(pid))
        except OSError:
            continue  # gone: its last slice is lost, a few at most
        kind = processes[pid]
        shares[kind] = shares.get(kind, 0.0) + 100.0 * used / 1e9 / elapsed
    shares["all"] = sum(shares.values())
    return shares


def floor_notes(notes):
    """The game's notes (pelomir.notes()) as sound.html takes them:
    [hertz, seconds of tone, seconds of silence after it], a silent
    note's time added to the silence before it."""
    played = []
    for note in notes:
        tone = note["tone"] * FAST_TICK_SECONDS
        gap = note["gap"] * FAST_TICK_SECONDS
        if note["divisor"] <= SILENT_DIVISOR:
            if played:
                played[-1][2] += tone + gap
            continue
        played.append([TIMER_INPUT_HZ / note["divisor"], tone, gap])
    return played


def measure_cpu_rounds(site_dir, work, rounds, seconds):
    """The game at its waiting letter prompt and the two floor pages, one
    after the other in each round, in one Chromium started as a user of
    chromedriver would (--headless=new --no-sandbox
    --window-size=1400,1100, nothing else but its profile): the game's
    page loaded, one key to start it and one letter, then `seconds` at
    once ("game"), and again after the letter's sound has settled
    ("settled")."""
    floor_dir = work / "floor"
    shutil.copytree(FLOOR_PAGES, floor_dir, dirs_exist_ok=True)
    site = Site(site_dir)
    floor = Site(floor_dir)
    browser = Browser(work / "cpu-profile", plain=True)
    results = {"still": [], "blink": [], "game": [], "sound": [],
               "settled": [], "muted": []}
    letter_notes = []
    try:
        browser.open(f"{floor.origin}/still.html")
        time.sleep(WARM_UP_SECONDS)
        for round_number in range(rounds):
            for name in ["still", "blink", "game", "sound", "settled",
                         "muted"]:
                if name == "sound":
                    # The letter's notes on the blinking floor, loaded
                    # afresh: the start key opens its audio context and
                    # the letter plays them.
                    browser.open("about:blank")
                    browser.open(f"{floor.origin}/sound.html#" + json.dumps(
                        floor_notes(letter_notes), separators=(",", ":")))
                    browser.key("x")
                    browser.wait_until(
                        "return floorSound().state === 'running'",
                        "the floor's audio context")
                    browser.key(IDLE_LETTER)
                elif name in ("game", "settled", "muted"):
                    browser.open(f"{site.origin}/index.html")
                    # The sound switch, as the page remembers it.
                    browser.script(
                        "localStorage.setItem('pelomir.sound', "
                        f"'{'off' if name == 'muted' else 'on'}')")
                    browser.open(f"{site.origin}/index.html")
                    prompt_shown(browser)
                    browser.key("x")
                    browser.wait_until(
                        "return pelomir.said().length > 0",
                        "the round's first sentence")
                    before = browser.script("return pelomir.said().length")
                    notes_before = browser.script(
                        "return pelomir.notes().length")
                    browser.key(IDLE_LETTER)
                    browser.wait_until(
                        f"return pelomir.said().length > {before}",
                        "the letter's sentence")
                    if name == "settled":
                        time.sleep(SOUND_SETTLED_SECONDS)
                else:
                    browser.open(f"{floor.origin}/{name}.html")
                shares = cpu_by_kind(browser.profile, seconds)
                if name == "game":
                    letter_notes = browser.script(
                        "return pelomir.notes()")[notes_before:]
                if name == "sound":
                    shares["audio"] = browser.script(
                        "const f = floorSound(); "
                        "return `${f.state}, ${f.played} notes played`")
                elif name != "still" and name != "blink":
                    shares["audio"] = browser.script(
                        "return pelomir.audioState()")
                results[name].append(shares)
                say(f"round {round_number + 1}, {name}: " + ", ".join(
                    f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}"
                    for k, v in sorted(shares.items())))
        return results
    finally:
        browser.quit()
        site.close()
        floor.close()


def measure_phone(site_dir, work):
    """Loads and taps on the emulated phone."""
    site = Site(site_dir)
    browser = Browser(work / "phone-profile")
    device = Device(browser)
    cdp = browser.driver.execute_cdp_cmd
    try:
        device.become(PHONE, True)
        page = f"{site.origin}/index.html"
        cdp("Network.enable", {})
        cdp("Network.setCacheDisabled", {"cacheDisabled": True})
        cdp("Network.setBypassServiceWorker", {"bypass": True})
        say("loading the page on the phone, cold ...")
        cold = []
        for _ in range(PHONE_LOADS):
            browser.open(page)
            prompt_shown(browser)
            cold.append(browser.script("return pelomir.timings().prompt"))
        cdp("Network.setBypassServiceWorker", {"bypass": False})
        # A worker that has taken the page over serves the reloads below
        # from its cache; without one there is nothing to measure.
        browser.open(page)
        prompt_shown(browser)
        time.sleep(1)
        worker = []
        if browser.script("return !!(navigator.serviceWorker && "
                          "navigator.serviceWorker.controller)"):
            say("loading the page from the worker's cache ...")
            for _ in range(PHONE_LOADS):
                browser.open(page)
                prompt_shown(browser)
                worker.append(browser.script(
                    "return pelomir.timings().prompt"))
        cdp("Network.setCacheDisabled", {"cacheDisabled": False})
        say("tap to canvas at the own-word field ...")
        browser.open(page)
        prompt_shown(browser)
        device.tap("#prompt")
        browser.wait_until("return pelomir.timings().firstPicture > 0",
                           "the first picture after a tap")
        time.sleep(1.5)
        taps = []
        for key in ["F2"] + list("prstkrst"):
            before = browser.script("return pelomir.timings().lastKey")
            device.tap_key(key)
            browser.wait_until(
                f"return pelomir.timings().lastKey !== {before}",
                f"the tap on {key}")
            t = browser.script("return pelomir.timings()")
            taps.append(picture_after(browser, t["lastKey"], OWN_FIELD,
                                      f"a tap on {key}"))
            time.sleep(0.6 if key == "F2" else 0.15)
        return cold, worker, taps
    finally:
        browser.quit()
        site.close()


def spread(values, unit="", digits=2):
    return (f"min {min(values):.{digits}f}{unit}, median "
            f"{statistics.median(values):.{digits}f}{unit}, max "
            f"{max(values):.{digits}f}{unit}")


def gzipped(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def cpu_rows(rounds, row, rows):
    """The CPU rounds' rows: `row` adds one with a goal, `rows` takes
    the rest."""
    # CPU at the waiting letter prompt against the blinking floor, round
    # by round; the renderer below it, all processes together at most it
    # (the median of the rounds). Right after the letter Chromium's
    # browser process still works on the sound that has just stopped (it
    # draws for a few seconds once a tab falls silent): the figures once
    # that has settled, and with the sound off, are shown beside.
    for name, label, floor in [
            ("game", "just after the letter", "blink"),
            ("settled", "the letter's sound settled", "blink"),
            ("muted", "just after the letter, muted", "blink"),
            ("game", "just after the letter, against the floor that "
             "plays its notes", "sound")]:
        for kind, goal, limit, strict in [("all", "<= 1.0x median", 1.0,
                                           False),
                                          ("renderer", "< 1.0x median", 1.0,
                                           True),
                                          ("gpu-process", "-", None, False),
                                          ("browser", "-", None, False)]:
            ratios = []
            for game, blink in zip(rounds[name], rounds[floor]):
                if blink.get(kind, 0.0) > 0:
                    ratios.append(game.get(kind, 0.0) / blink[kind])
            absolute = [r.get(kind, 0.0) for r in rounds[name]]
            floor_still = [r.get(kind, 0.0) for r in rounds["still"]]
            floor_blink = [r.get(kind, 0.0) for r in rounds[floor]]
            result = (f"{spread(ratios, 'x') if ratios else 'no floor'}; "
                      f"game {statistics.median(absolute):.3f} %, {floor} "
                      f"{statistics.median(floor_blink):.3f} %, still "
                      f"{statistics.median(floor_still):.3f} % (medians)")
            what = (f"CPU at the letter prompt / {floor}ing floor, {label}: "
                    f"{kind} ({len(rounds[name])} rounds)")
            if limit is None or name != "game" or floor != "blink":
                rows.append((what, result, goal if limit else "-", "-"))
            else:
                middle = statistics.median(ratios) if ratios else \
                    float("inf")
                row(what, result, goal,
                    middle < limit if strict else middle <= limit)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site_dir", type=Path)
    parser.add_argument("work", type=Path)
    parser.add_argument("--rounds", type=int, default=ROUNDS)
    parser.add_argument("--cpu-seconds", type=float,
                        default=ROUND_CPU_SECONDS)
    parser.add_argument("--cpu-only", action="store_true",
                        help="only the CPU rounds beside the floor pages")
    args = parser.parse_args(argv[1:])
    site_dir, work = args.site_dir, args.work
    if args.cpu_only:
        return cpu_only(site_dir, work, args)
    try:
        loads, starts, cpu, keys, renderers = measure(site_dir, work)
        cold, worker, taps = measure_phone(site_dir, work)
        rounds = measure_cpu_rounds(site_dir, work, args.rounds,
                                    args.cpu_seconds)
    except (TestFailure, OSError) as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 2
    wasm = gzipped(site_dir / "pelomir.wasm")
    js = gzipped(site_dir / "pelomir.js")
    html = gzipped(site_dir / "index.html")
    site_files = sorted(p for p in site_dir.rglob("*") if p.is_file())
    site_total = sum(gzipped(p) for p in site_files)
    rows = []
    missed = []

    def row(what, result, goal, met):
        rows.append((what, result, goal, "yes" if met else "NO"))
        if not met:
            missed.append(what)

    row(f"page load to start prompt (median of {LOADS})",
        f"{statistics.median(loads):.1f} ms, worst {max(loads):.1f} ms",
        "<= 150 ms", statistics.median(loads) <= 150)
    row(f"start key to first picture (median of {STARTS})",
        f"{statistics.median(starts):.1f} ms, worst {max(starts):.1f} ms",
        "<= 150 ms", statistics.median(starts) <= 150)
    row(".wasm + .js gzipped (-9)",
        f"{(wasm + js) / 1000:.1f} KB ({wasm / 1000:.1f} + {js / 1000:.1f}; "
        f"page {html / 1000:.1f})", "<= 300 KB", wasm + js <= 300_000)
    row(f"whole site gzipped (-9), {len(site_files)} files",
        f"{site_total / 1000:.1f} KB", "<= 300 KB", site_total <= 300_000)
    row("CPU of the renderer: letter prompt, mark blinking",
        f"{cpu:.3f} % of a core", "<= 1 %", cpu <= 1.0)
    row(f"key to canvas: F2 and own word ({len(keys)})",
        f"median {statistics.median(keys):.2f} ms, worst {max(keys):.2f} ms",
        f"<= {FRAME_MS:.1f} ms", max(keys) <= FRAME_MS)
    row(f"phone: load to start prompt, cold ({len(cold)})",
        spread(cold, " ms", 1), "<= 150 ms median",
        statistics.median(cold) <= 150)
    if worker:
        row(f"phone: load to start prompt, worker's cache ({len(worker)})",
            spread(worker, " ms", 1), "<= 150 ms median",
            statistics.median(worker) <= 150)
    else:
        rows.append(("phone: load to start prompt, worker's cache",
                     "no service worker took the page over", "-", "-"))
    row(f"phone: tap to canvas, F2 and own word ({len(taps)})",
        spread(taps, " ms"), f"<= {FRAME_MS:.1f} ms",
        max(taps) <= FRAME_MS)
    cpu_rows(rounds, row, rows)
    return print_table(f"Pelomir web edition in headless Chromium "
                       f"({len(renderers)} renderer process)", rows, missed)


def print_table(title, rows, missed):
    heads = ("measurement", "result", "goal", "met")
    widths = [max(len(r[i]) for r in rows + [heads]) for i in range(4)]
    print(title)
    for cells in [heads] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip())
    if missed:
        print("missed: " + "; ".join(missed))
        return 1
    return 0


def cpu_only(site_dir, work, args):
    try:
        rounds = measure_cpu_rounds(site_dir, work, args.rounds,
                                    args.cpu_seconds)
    except (TestFailure, OSError) as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 2
    rows = []
    missed = []

    def row(what, result, goal, met):
        rows.append((what, result, goal, "yes" if met else "NO"))
        if not met:
            missed.append(what)

    cpu_rows(rounds, row, rows)
    return print_table("Pelomir web edition in headless Chromium: CPU at "
                       "the waiting letter prompt", rows, missed)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
