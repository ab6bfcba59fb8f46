# SPDX-License-Identifier: GPL-2.0-or-later
"""Each engine's browser (web_engine.py) against a small page that records
what reaches it: the same calls must give the same events, values and
pictures in Chromium and in Firefox, so that a test of the game's page
means the same in both.

Usage: web_engines.py ENGINE WORK_DIR
"""

import os
import socket
import struct
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_site import Site  # noqa: E402

# Keys and clicks are logged with what tells a user's from a script's;
# every key is the page's, so F5 reloads nothing. The canvas holds three
# palette colours and one that is none, at known pixels.
PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>engines</title>
<style>body { margin: 0; } #target { position: absolute; left: 100px;
top: 50px; width: 80px; height: 40px; }</style></head>
<body>
<button id="target" type="button">target</button>
<input id="file" type="file" hidden>
<canvas id="screen" width="640" height="480"
        style="position: absolute; left: 0; top: 200px"></canvas>
<script>
window.loaded = (window.loaded || 0) + 1;
window.seen = [];
addEventListener('keydown', (e) => {
  e.preventDefault();
  seen.push({type: 'keydown', key: e.key, alt: e.altKey, trusted: e.isTrusted,
             active: navigator.userActivation.isActive});
});
for (const type of ['pointerdown', 'click']) {
  addEventListener(type, (e) => seen.push({
      type, pointer: e.pointerType || '', x: e.clientX, y: e.clientY,
      trusted: e.isTrusted, target: e.target.id}));
}
addEventListener('touchstart', (e) => seen.push({
    type: 'touchstart', x: e.touches[0].clientX, y: e.touches[0].clientY,
    trusted: e.isTrusted}));
document.getElementById('file').addEventListener('change', async (e) => {
  const file = e.target.files[0];
  seen.push({type: 'change', name: file.name,
             bytes: Array.from(new Uint8Array(await file.arrayBuffer()))});
});
const context = document.getElementById('screen').getContext('2d');
context.fillStyle = '#000000'; context.fillRect(0, 0, 640, 480);
context.fillStyle = '#5555ff'; context.fillRect(10, 20, 1, 1);
context.fillStyle = '#ffff55'; context.fillRect(639, 479, 1, 1);
context.fillStyle = '#123456'; context.fillRect(300, 200, 2, 1);
console.log('the engines page is up');
</script></body></html>
"""

# (key name, alt held, the event's key, whether it is a user's gesture:
# every key but Esc, which lets no page start sound or full screen)
KEYS = [
    ("Esc", False, "Escape", False), ("Enter", False, "Enter", True),
    ("Backspace", False, "Backspace", True), ("F2", False, "F2", True),
    ("F5", False, "F5", True), ("x", False, "x", True),
    ("A", False, "A", True), ("č", False, "č", True),
    ("š", False, "š", True), ("ž", False, "ž", True),
    ("Enter", True, "Enter", True),
]
# (x, y, palette index) of the canvas
PIXELS = [(0, 0, 0), (10, 20, 9), (639, 479, 14), (300, 200, 255),
          (301, 200, 255), (302, 200, 0)]
UPLOADED = "BESEDE.TXT"
UPLOADED_BYTES = b"MIZA\r\n\x9f\xe7\xa7\r\n"
ROUND_TRIP = [1, -2.5, "žabe", True, None, [1, [2, "č"]],
              {"a": 1, "b": [None]}]


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def events(browser, kind):
    return [e for e in browser.script("return seen") if e["type"] == kind]


def forget(browser):
    browser.script("seen.length = 0")


def check_script(browser):
    got = browser.script("return Array.from(arguments)", *ROUND_TRIP)
    if got != ROUND_TRIP:
        fail(f"the arguments came back as {got!r}, not {ROUND_TRIP!r}")
    promised = browser.script(
        "return new Promise(r => setTimeout(() => r(arguments[0] * 2), 50))",
        21)
    if promised != 42:
        fail(f"a promise of 42 gave {promised!r}")
    say("script: arguments and a promise's value come back as they went")


def check_keys(browser):
    forget(browser)
    for name, alt, _, _ in KEYS:
        browser.key(name, alt=alt)
    browser.wait_until(f"return seen.filter(e => e.key !== 'Alt').length >= "
                       f"{len(KEYS)}", "every key's keydown")
    downs = [e for e in events(browser, "keydown") if e["key"] != "Alt"]
    got = [(e["key"], e["alt"]) for e in downs]
    want = [(key, alt) for _, alt, key, _ in KEYS]
    if got != want:
        fail(f"the keys arrived as {got}, not {want}")
    for event, (_, _, _, gesture) in zip(downs, KEYS):
        if not event["trusted"] or event["active"] != gesture:
            fail(f"a key is not the user's: {event}")
    if browser.script("return loaded") != 1:
        fail("a key reloaded the page")
    say(f"keys: {len(KEYS)} trusted key presses, each a user's gesture, "
        "Alt held where asked, the caron letters as themselves")


# The pointer a tap reaches the page as: a finger's where the engine has
# touch input; WebKitGTK's driver hands a touch pointer on as its
# platform's own pointer, the mouse, with no touch events.
TAP_POINTER = {"chromium": "touch", "firefox": "touch", "webkit": "mouse"}


def check_pointer(browser, engine):
    forget(browser)
    browser.click("target")
    browser.wait_until("return seen.some(e => e.type === 'click')",
                       "the click")
    click = events(browser, "click")[0]
    if not click["trusted"] or click["target"] != "target" or \
            abs(click["x"] - 140) > 1 or abs(click["y"] - 70) > 1:
        fail(f"the click was {click}, not a user's in the button's middle")
    forget(browser)
    browser.tap(30, 120)
    browser.wait_until("return seen.some(e => e.type === 'click')",
                       "the tap's click")
    touch = events(browser, "touchstart")
    down = events(browser, "pointerdown")
    click = events(browser, "click")
    pointer = TAP_POINTER[engine]
    if pointer == "touch" and (
            not touch or not touch[0]["trusted"] or
            (round(touch[0]["x"]), round(touch[0]["y"])) != (30, 120)):
        fail(f"the tap gave the touches {touch}")
    if pointer != "touch" and touch:
        fail(f"the tap gave touches in an engine without: {touch}")
    if not down or down[0]["pointer"] != pointer or \
            (round(down[0]["x"]), round(down[0]["y"])) != (30, 120):
        fail(f"the tap gave the pointers {down}")
    if (round(click[0]["x"]), round(click[0]["y"])) != (30, 120):
        fail(f"the tap clicked at {click[0]}")
    say(f"pointer: a click in the button's middle; a tap as "
        f"{'touch, ' if pointer == 'touch' else ''}a {pointer} pointer and "
        "a click, all at its point")


def check_upload(browser, work):
    path = work / UPLOADED
    path.write_bytes(UPLOADED_BYTES)
    forget(browser)
    browser.upload("file", path)
    browser.wait_until("return seen.some(e => e.type === 'change')",
                       "the chosen file")
    change = events(browser, "change")[0]
    if change["name"] != UPLOADED or bytes(change["bytes"]) != UPLOADED_BYTES:
        fail(f"the page got {change}")
    say("upload: the hidden file input got the file, byte for byte")


def check_canvas(browser):
    canvas = browser.canvas_indices()
    if len(canvas) != 640 * 480:
        fail(f"the canvas read back {len(canvas)} pixels")
    for x, y, index in PIXELS:
        if canvas[y * 640 + x] != index:
            fail(f"canvas pixel {x},{y} reads {canvas[y * 640 + x]}, "
                 f"not {index}")
    say("canvas: palette numbers at exact pixels, 255 for a colour off it")


def png_size(path):
    """The PNG's width and height, or None when there is none there."""
    try:
        head = path.read_bytes()[:24]
    except OSError:
        return None
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path.name} is no PNG")
    return struct.unpack(">II", head[16:24])


# How long a viewport may take to reach the page on a busy machine: a
# bound on a hang, not a measure of the engine.
VIEWPORT_SECONDS = 30
# The device pixel ratio a test may set: WebKitGTK's is its display's.
VIEWPORT_SCALE = {"chromium": 2, "firefox": 2, "webkit": 1}


def viewport_becomes(browser, want, what):
    """Reads the page until its viewport is `want`. An engine applies a new
    viewport, and drops an override, in steps after the command returns:
    Chromium lays the page out at the new size first and gives it the
    new device pixel ratio later (a resize event in between reads 500x400
    at 1), and on the way back may give the ratio first. A read at once
    may see such a step; the states seen on the way are told if the
    wanted one never comes."""
    deadline = time.monotonic() + VIEWPORT_SECONDS
    seen = []
    while True:
        got = browser.script(
            "return [innerWidth, innerHeight, devicePixelRatio]")
        if got == want:
            return
        if not seen or seen[-1] != got:
            seen.append(got)
        if time.monotonic() > deadline:
            fail(f"{what} came back as {got}, not {want}, within "
                 f"{VIEWPORT_SECONDS} s (on the way: {seen})")
        time.sleep(0.05)


def screenshot_becomes(browser, path, want, what):
    """Takes screenshots until one is `want` pixels: the engine's picture
    follows the page's new viewport a frame or more later."""
    deadline = time.monotonic() + VIEWPORT_SECONDS
    while True:
        path.unlink(missing_ok=True)
        browser.screenshot(path)
        got = png_size(path)
        if got == want:
            return
        if time.monotonic() > deadline:
            fail(f"the screenshot of {what} is {got}, not {want}")
        time.sleep(0.05)


def check_viewport(browser, work, engine):
    window = browser.script("return [innerWidth, innerHeight]")
    scale = VIEWPORT_SCALE[engine]
    browser.set_viewport(500, 400, scale)
    viewport_becomes(browser, [500, 400, scale],
                     f"a 500x400 viewport at {scale} device pixels")
    screenshot_becomes(browser, work / "viewport.png",
                       (500 * scale, 400 * scale), f"500x400 at {scale}")
    browser.set_viewport(None)
    viewport_becomes(browser, window + [1], "the window's own viewport")
    say(f"viewport: 500x400 at {scale} (a {500 * scale}x{400 * scale} "
        f"screenshot), then the "
        f"window's {window[0]}x{window[1]} again")


STORE = """
return new Promise((resolve) => {
  const open = indexedDB.open('engines', 1);
  open.onupgradeneeded = () => open.result.createObjectStore('files');
  open.onerror = () => resolve('open: ' + open.error.name);
  open.onsuccess = () => {
    const db = open.result;
    try {
      const done = db.transaction('files', 'readwrite');
      done.objectStore('files').put(new Uint8Array(8), 'BESEDE.TXT');
      done.oncomplete = () => resolve('stored');
      done.onabort = () => resolve('aborted');
    } catch (refused) {
      resolve(refused.name);
    }
  };
});
"""


def check_storage(browser, page, engine):
    if engine == "webkit":
        say("storage: no full store in WebKit (its driver runs no script "
            "before the page's)")
        return
    browser.fill_storage(True)
    browser.open(page)
    full = browser.script(STORE)
    browser.fill_storage(False)
    browser.open(page)
    free = browser.script(STORE)
    if (full, free) != ("QuotaExceededError", "stored"):
        fail(f"a full store gave {full!r}, then a free one {free!r}")
    say("storage: a full store refuses a write, and takes it once freed")


def check_renderers(browser):
    pids = browser.renderer_pids()
    if not pids or not all(Path(f"/proc/{pid}").exists() for pid in pids):
        fail(f"the page's renderers are {pids}")
    say(f"renderers: {len(pids)} running")


def check_console(browser, engine):
    if engine == "webkit":
        say("console: not read in WebKit (its driver keeps none; the page's "
            "lines after its load are recorded)")
        return
    deadline = time.monotonic() + 30
    while not any("the engines page is up" in line
                  for line in browser.console()):
        if time.monotonic() > deadline:
            fail(f"the console holds {browser.console()}")
        time.sleep(0.1)
    say("console: the page's line is there")


class Watch:
    """A port on 127.0.0.1 that notes the first line of every request
    that reaches it: Firefox's proxy for all but 127.0.0.1, so anything
    here would have left the machine."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.address = self.listener.getsockname()
        self.requests = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with connection:
                connection.settimeout(2)
                try:
                    head = connection.recv(200)
                except OSError:
                    head = b""
                self.requests.append(head.split(b"\r\n")[0].decode(
                    errors="replace"))

    def close(self):
        self.listener.close()


def check_network(watch, engine):
    if watch is None:
        say(f"network: not watched in {engine} (no proxy of the test's; "
            "Chromium's flags stop its background networking, MiniBrowser "
            "has none)")
        return
    if watch.requests:
        fail(f"the browser reached out: {sorted(set(watch.requests))}")
    say("network: nothing but 127.0.0.1 asked for all the while")


def main(argv):
    if len(argv) != 3 or argv[1] not in ENGINES:
        print(__doc__, file=sys.stderr)
        return 2
    engine, work = argv[1], Path(argv[2])
    site_dir = work / "site"
    site_dir.mkdir(parents=True, exist_ok=True)
    (site_dir / "index.html").write_text(PAGE, encoding="utf-8")
    site = Site(site_dir)
    watch = Watch() if engine == "firefox" else None
    options = {"proxy": watch.address} if watch else {}
    browser = open_browser(engine, work / "profile", **options)
    try:
        page = f"{site.origin}/index.html"
        browser.open(page)
        check_console(browser, engine)
        check_script(browser)
        check_keys(browser)
        check_pointer(browser, engine)
        check_upload(browser, work)
        check_canvas(browser)
        check_viewport(browser, work, engine)
        check_renderers(browser)
        check_storage(browser, page, engine)
        check_network(watch, engine)
    except TestFailure as failure:
        return report_failure(browser, f"{engine}: {failure}", work)
    finally:
        browser.quit()
        site.close()
        if watch:
            watch.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
