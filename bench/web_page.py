# SPDX-License-Identifier: GPL-2.0-or-later
"""The web edition's speed in headless Chromium, measured in one run and
printed as one table next to its goals: page load to the start prompt,
start key to the first picture, the page's gzipped size, the renderer's
CPU at the waiting letter prompt, and key to canvas at the polling
prompt (F2 and the own-word field).

Usage: web_page.py SITE_DIR WORK_DIR
Exit status: 0 every goal met, 1 a goal missed, 2 a measurement failed.
"""

import gzip
import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" /
                       "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from web_browser import Browser, TestFailure  # noqa: E402
from web_site import Site  # noqa: E402

LOADS = 10
STARTS = 10
CPU_SECONDS = 30.0
FRAME_MS = 1000.0 / 60.0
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


def gzipped(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, work = Path(argv[1]), Path(argv[2])
    try:
        loads, starts, cpu, keys, renderers = measure(site_dir, work)
    except (TestFailure, OSError) as failure:
        print(f"bench: {failure}", file=sys.stderr)
        return 2
    wasm = gzipped(site_dir / "pelomir.wasm")
    js = gzipped(site_dir / "pelomir.js")
    html = gzipped(site_dir / "index.html")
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
    row("CPU of the renderer: letter prompt, mark blinking",
        f"{cpu:.3f} % of a core", "<= 1 %", cpu <= 1.0)
    row(f"key to canvas: F2 and own word ({len(keys)})",
        f"median {statistics.median(keys):.2f} ms, worst {max(keys):.2f} ms",
        f"<= {FRAME_MS:.1f} ms", max(keys) <= FRAME_MS)
    heads = ("measurement", "result", "goal", "met")
    widths = [max(len(r[i]) for r in rows + [heads]) for i in range(4)]
    print("Pelomir web edition in headless Chromium "
          f"({len(renderers)} renderer process)")
    for cells in [heads] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip())
    if missed:
        print("missed: " + "; ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
