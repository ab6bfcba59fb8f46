# SPDX-License-Identifier: GPL-2.0-or-later
"""The web edition in a browser (headless Chromium, or with --engine
headless Firefox or WebKitGTK): the page is served from
127.0.0.1, a one-word file is imported, and a game is played as the
window test plays it, its canvas held pixel for pixel against the
replay tool's screenshots after the same keys, its scheduled notes
against the replay's tones. Then the statistics' key, "Nova igra", a
reload that still holds the own word and an export of its exact bytes
(read from the page's store where the driver saves no download), the
service worker in control, full screen, the sound switch, the first
paint before any script on a desktop, a phone, a tablet and windows
whose bar is on two lines or folded, the same game by taps on the
on-screen keys of a phone's page, and a store that is full: the error
of a full disk, and the stored file unharmed (where the driver can make
one).

Usage: web_page.py [--engine chromium|firefox|webkit] SITE_DIR PELOMIR_REPLAY
                   WORK_DIR
"""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_picture import (SCREEN_HEIGHT, SCREEN_WIDTH,  # noqa: E402
                           read_png_indices)
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_first_paint import check_first_paint, scriptless_copy  # noqa: E402
from web_site import Site  # noqa: E402

# Screen rectangles (x, y, w, h) that animate while the game waits; the
# same as the window test's.
QUESTION_MARK = (328, 209, 8, 14)
ESC_BLOCK = (24, 383, 24, 16)
TIPKA_BLOCKS = (123, 383, 48, 16)

LETTER = 1.0   # the end of a blink and the key tone
TUNE = 1.3     # that, and the tune of a refused vowel or a repeat
WALK = 1.7     # that, and the walk to the gallows
NO_BLINK = 0.5
TYPED = 0.15
CYCLE = 1.5

# (kind, replay key, seconds or masks): the window test's game, ending
# on the statistics screen.
PLAN = [
    ("shot", "start", [QUESTION_MARK]),
    ("key", "F2", 0.5),
    ("key", "ž", TYPED), ("key", "i", TYPED), ("key", "č", TYPED),
    ("key", "n", TYPED), ("key", "i", TYPED), ("key", "c", TYPED),
    ("key", "a", TYPED),
    ("shot", "own_word", [QUESTION_MARK]),
    ("key", "Enter", LETTER),
    ("key", "n", LETTER),
    ("key", "n", TUNE),
    ("key", "a", TUNE),
    ("shot", "refused_vowel", [QUESTION_MARK]),
    ("key", "ž", LETTER), ("key", "b", LETTER), ("key", "d", LETTER),
    ("key", "f", LETTER), ("key", "g", LETTER), ("key", "h", WALK),
    ("shot", "six_mistakes", []),
    ("key", "i", NO_BLINK), ("key", "c", NO_BLINK), ("key", "č", NO_BLINK),
    ("key", "a", LETTER),
    ("shot", "won", [ESC_BLOCK, TIPKA_BLOCKS]),
    ("key", "Esc", CYCLE),
    ("shot", "statistics", []),
]
ONE_WORD = b"MIZA\r\n"
AFTER_GAME = "MIZA\r\nŽIČNICA\r\n".encode("utf-8")


NOT_KEPT_SAID = ("Vnos je končan. Lastna beseda se igra, a ni shranjena v "
                 "datoteko z besedami.")


def check_word_not_kept(browser, page, refusal):
    """An own word with the browser's storage `refusal` ("full": every
    write fails as a full store's; "refused": no IndexedDB at all)."""
    browser.fill_storage(refusal)
    browser.open(page)
    if refusal == "refused":
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.includes('ni na voljo')",
                           "the status line of a page without storage")
    start_game(browser)
    time.sleep(1.2)
    for name in ["F2", "k", "r", "u", "h", "Enter"]:
        browser.key(name)
        time.sleep(TYPED)
    browser.wait_until("return document.getElementById('status').textContent"
                       ".startsWith('Lastna beseda se igra, a ni shranjena')",
                       f"the status line of a word not kept ({refusal})")
    status = browser.script("return document.getElementById('status')"
                            ".textContent")
    said = browser.script("return pelomir.said().map((s) => s.sentence)")
    if NOT_KEPT_SAID not in said:
        fail(f"{refusal}: the reader heard {said!r}")
    # The round goes on with the word: its four places, and a letter.
    before = len(said)
    browser.key("r")
    browser.wait_until(f"const said = pelomir.said(); return said.length > "
                       f"{before} && said[said.length - 1].sentence"
                       f".includes('mestu')",
                       f"a letter of the own word found ({refusal})")
    if not browser.script("return document.getElementById('error').hidden"):
        error = browser.script("return document.getElementById('error')"
                               ".textContent")
        fail(f"{refusal}: the game ended with {error!r}")
    say(f"storage {refusal}: the word is played, and {status!r}")
    browser.fill_storage(False)


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def run_replay(replay, directory):
    """The plan through the replay tool: its screenshots and report."""
    shots = directory / "shots"
    shots.mkdir(parents=True, exist_ok=True)
    (directory / "BESEDE.TXT").write_bytes(ONE_WORD)
    lines = ["wait 1"]
    for kind, a, b in PLAN:
        if kind == "key":
            lines += [f"key {a}", f"wait {b}"]
        else:
            lines.append(f"shot {shots}/{a}.png")
    lines += ["key x", "wait 1"]
    script = directory / "script.txt"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    done = subprocess.run([str(replay), "--dir", str(directory), str(script)],
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        fail(f"the replay failed: {done.stderr.decode(errors='replace')}")
    report = json.loads(done.stdout)
    rounds = [(r["word"], r["outcome"], r["mistakes"])
              for r in report["rounds"]]
    if rounds != [("zIcNICA", "won", 6)]:
        fail(f"the replay played another game: {rounds}")
    if (directory / "BESEDE.TXT").read_bytes() != AFTER_GAME:
        fail("the replay wrote another word file")
    return shots, report


def masked(masks, x, y):
    return any(mx <= x < mx + mw and my <= y < my + mh
               for mx, my, mw, mh in masks)


def first_difference(canvas, rows, masks):
    """The first screen pixel the canvas shows otherwise, or None."""
    for y in range(SCREEN_HEIGHT):
        line = canvas[y * SCREEN_WIDTH:(y + 1) * SCREEN_WIDTH]
        if bytes(line) == bytes(rows[y]):
            continue
        for x in range(SCREEN_WIDTH):
            if line[x] != rows[y][x] and not masked(masks, x, y):
                return (f"pixel {x},{y} is {line[x]} (255: no palette "
                        f"colour), not {rows[y][x]}")
    return None


def expect_picture(browser, shot, masks):
    """Reads the canvas until it matches the screenshot outside the masks,
    for at most 30 s: a still moment may take a moment to come."""
    _, _, rows = read_png_indices(shot)
    deadline = time.monotonic() + 30
    tries = 0
    while True:
        tries += 1
        problem = first_difference(browser.canvas_indices(), rows, masks)
        if problem is None:
            say(f"canvas matches {shot.name} (read {tries})")
            return
        if time.monotonic() > deadline:
            fail(f"the canvas never showed {shot.name}: {problem}")
        time.sleep(0.2)


def back_to_back(notes):
    """For each note after the first: whether it starts right where the
    one before it ended."""
    return [b["start"] == a["start"] + a["tone"] + a["gap"]
            for a, b in zip(notes, notes[1:])]


# The game's clock ticks, in fast ticks: a note handed over while the
# speaker is idle waits for the next one.
CLOCK_TICK = 32


def on_next_clock_tick(note):
    """Whether a note starts on the first clock tick after the moment the
    game handed it over (the page logs both, in fast ticks since the game
    began, on the same clock)."""
    return 0 < note["start"] - note["queued"] <= CLOCK_TICK


def expect_notes(page_notes, tones):
    """The page's notes against the replay's: the same notes, and the same
    timeline as far as the game's own schedule decides it. When a note
    follows the one before it at once is the game's decision, taken from
    its clock: a tune's notes follow each other without a break, and a
    note handed over while the one before still sounds goes on its end;
    one handed over after it ended (a busy machine can make a key or a
    tune come late) starts on the next clock tick. Each is checked from
    the moment the page says the game handed the note over."""
    shape = [(n["divisor"], n["tone"], n["gap"]) for n in page_notes]
    want = [(t["divisor"], t["tone"], t["gap"]) for t in tones]
    if shape != want:
        fail(f"the page scheduled {shape}, the replay {want}")
    for i, (before, note) in enumerate(zip(page_notes, page_notes[1:])):
        end = before["start"] + before["tone"] + before["gap"]
        if note["queued"] < end:
            if note["start"] != end:
                fail(f"note {i + 1}, handed over at fast tick "
                     f"{note['queued']} while note {i} sounded to {end}, "
                     f"does not follow it at once: {before} {note}")
        elif not on_next_clock_tick(note):
            fail(f"note {i + 1}, handed over at fast tick {note['queued']} "
                 f"after note {i} ended at {end}, does not start on the "
                 f"next clock tick: {note}")
    # The word file's signal, handed over at the start, waits for the next
    # clock tick of the game.
    if not on_next_clock_tick(page_notes[0]):
        fail(f"the signal, handed over at fast tick "
             f"{page_notes[0]['queued']}, started at {page_notes[0]['start']}")
    late = sum(1 for page, replay in zip(back_to_back(page_notes),
                                         back_to_back(tones))
               if replay and not page)
    say(f"the page scheduled the replay's {len(want)} notes as the game's "
        f"clock decided ({late} handed over after the one before ended)")


# The replay's key names as the on-screen keys' physical keys.
SCREEN_KEY = {"F2": "F2", "Enter": "Enter", "Esc": "Escape",
              "Backspace": "Backspace"}
KEY_CENTRE = """
const key = document.querySelector(
    '#keyboard button[data-key="' + arguments[0] + '"]');
if (key === null || key.offsetParent === null) return null;
const r = key.getBoundingClientRect();
return [r.left + r.width / 2, r.top + r.height / 2];
"""
# A large phone's page: MiniBrowser's window is no narrower than 447 px.
PHONE = (450, 900)
TABLET = (768, 1024)


def tap_key(browser, key):
    """A finger's tap on the on-screen key of the physical `key`."""
    centre = browser.script(KEY_CENTRE, key)
    if centre is None:
        fail(f"no on-screen key {key!r} in sight")
    browser.tap(*centre)


def play_by_taps(browser, page, shots, report, one_word, pictures):
    """The same game by taps on the on-screen keys, on a phone's page of
    450x900: the one-word file imported afresh, the keyboard switched on
    with "Tipkovnica", the canvas against the same shots and the notes
    against the same tones; pictures of the phone and of a tablet's page
    (768x1024) into `pictures`."""
    browser.set_viewport(*PHONE)
    browser.open(page)
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt on the phone")
    browser.upload("import-file", one_word)
    browser.wait_until("return document.getElementById('status')"
                       ".textContent.startsWith('Uvožena')",
                       "the import on the phone")
    if browser.script("return document.getElementById('keyboard').hidden"):
        if browser.script("return document.getElementById('bar')"
                          ".classList.contains('folded')"):
            browser.click("menu")
        browser.click("keys")
    browser.wait_until("return !document.getElementById('keyboard').hidden",
                       "the on-screen keyboard")
    browser.tap(*browser.script(
        "const r = document.getElementById('prompt').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];"))
    browser.wait_until("return document.getElementById('prompt').hidden",
                       "the prompt to go after a tap")
    time.sleep(1)
    for kind, a, b in PLAN:
        if kind == "key":
            tap_key(browser, SCREEN_KEY.get(a, a.lower()))
            time.sleep(b)
        else:
            expect_picture(browser, shots / f"{a}.png", b)
            if a == "six_mistakes":
                browser.screenshot(pictures / "phone_playing.png")
    expect_notes(browser.script("return pelomir.notes()"), report["tones"])
    tap_key(browser, "x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button after the statistics")
    browser.set_viewport(*TABLET)
    browser.open(page)
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt on the tablet")
    browser.key("x")
    browser.wait_until("return pelomir.timings().firstPicture > 0",
                       "the tablet's first picture")
    time.sleep(LETTER)
    browser.screenshot(pictures / "tablet_round.png")
    browser.set_viewport(None)
    say("a game by taps on the on-screen keys (a phone's page) matches the "
        "replay's shots and tones")


def play_game(browser, shots, report):
    for kind, a, b in PLAN:
        if kind == "key":
            browser.key(a)
            time.sleep(b)
        else:
            expect_picture(browser, shots / f"{a}.png", b)
    expect_notes(browser.script("return pelomir.notes()"), report["tones"])
    # Quiet, the game's audio context is suspended (a running one renders
    # silence all the while), not closed: the next note resumes it.
    browser.wait_until("return pelomir.audioState() === 'suspended'",
                       "the audio context suspended once the game is quiet",
                       seconds=10)
    browser.key("x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button after the statistics")
    if any(browser.canvas_indices()):
        fail("the game's picture stayed after its end")
    say("after the statistics: a black canvas and the Nova igra button")


def check_layout(browser):
    """The canvas at the largest whole scale of the stage, centred, crisp."""
    layout = browser.script("""
        const stage = document.getElementById('stage');
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        const place = stage.getBoundingClientRect();
        return {sw: stage.clientWidth, sh: stage.clientHeight,
                left: box.left - place.left, top: box.top - place.top,
                w: box.width, h: box.height, ratio: devicePixelRatio,
                rendering: getComputedStyle(canvas).imageRendering,
                background: getComputedStyle(stage).backgroundColor};""")
    ratio = layout["ratio"]
    scale = max(1, int(min(layout["sw"] * ratio / SCREEN_WIDTH,
                           layout["sh"] * ratio / SCREEN_HEIGHT)))
    want = (SCREEN_WIDTH * scale / ratio, SCREEN_HEIGHT * scale / ratio)
    if abs(layout["w"] - want[0]) > 0.01 or abs(layout["h"] - want[1]) > 0.01:
        fail(f"the canvas is {layout['w']}x{layout['h']}, not {want} "
             f"(scale {scale} in {layout['sw']}x{layout['sh']})")
    if abs(layout["left"] * 2 + layout["w"] - layout["sw"]) > 1.01 or \
            abs(layout["top"] * 2 + layout["h"] - layout["sh"]) > 1.01:
        fail(f"the canvas is not centred: {layout}")
    if layout["rendering"] != "pixelated":
        fail(f"the canvas is drawn {layout['rendering']}")
    if layout["background"] != "rgb(0, 0, 0)":
        fail(f"round the canvas is {layout['background']}")
    say(f"canvas at scale {scale} in a stage of {layout['sw']}x"
        f"{layout['sh']}, centred, pixelated, black round it")


def start_game(browser, key="x"):
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")
    text = browser.script("return document.getElementById('prompt')"
                          ".textContent")
    if text != "Pritisni tipko za začetek":
        fail(f"the start prompt says {text!r}")
    browser.key(key)
    browser.wait_until("return document.getElementById('prompt').hidden",
                       "the prompt to go")


FULLSCREEN = "(document.fullscreenElement ? document.fullscreenElement.id " \
             ": null)"


def expect_fullscreen(browser, want, after):
    wanted = "null" if want is None else f"'{want}'"
    browser.wait_until(f"return {FULLSCREEN} === {wanted}",
                       f"full screen {want or 'left'} after {after}")


def check_fullscreen(browser):
    """The button and Alt+Enter toggle full screen on the stage (canvas
    and overlay) in a game; the button gives the keyboard back."""
    start_game(browser)
    time.sleep(1)
    if browser.script(f"return {FULLSCREEN}") is not None:
        fail("the page starts in full screen")
    browser.click("fullscreen")
    expect_fullscreen(browser, "stage", "the button")
    keys_before = browser.script("return pelomir.timings().lastKey")
    browser.key("Enter", alt=True)
    expect_fullscreen(browser, None, "Alt+Enter")
    browser.key("Enter", alt=True)
    expect_fullscreen(browser, "stage", "a second Alt+Enter")
    # The bar with the button is outside the stage, so out of sight now.
    browser.key("Enter", alt=True)
    expect_fullscreen(browser, None, "a third Alt+Enter")
    if browser.script("return document.activeElement.id") == "fullscreen":
        fail("the full-screen button keeps the keyboard's focus")
    if keys_before == browser.script("return pelomir.timings().lastKey"):
        fail("Alt+Enter did not reach the page's key handler")
    say("full screen: the button and Alt+Enter each toggle it")


def sound_state(browser):
    state = browser.script("return Object.assign({}, pelomir.sound(), "
                           "{button: document.getElementById('sound')"
                           ".textContent, stored: localStorage.getItem("
                           "'pelomir.sound')})")
    return state


def check_sound_switch(browser, page):
    """The switch mutes at once and is remembered across a reload: muted,
    a game's notes are still logged but start no oscillator."""
    browser.open(page)
    start_game(browser)
    browser.wait_until("return pelomir.sound().started > 0",
                       "an oscillator for the start-up signal")
    on = sound_state(browser)
    # The gain is a 32-bit float: 0.3 reads back as 0.30000001...
    if on["muted"] or abs(on["gain"] - 0.3) > 1e-6 or \
            on["button"] != "Zvok: vklopljen":
        fail(f"the sound is not on at first: {on}")
    browser.click("sound")
    off = sound_state(browser)
    if not off["muted"] or off["gain"] != 0 or off["stored"] != "off" or \
            off["button"] != "Zvok: izklopljen":
        fail(f"the switch did not mute at once: {off}")
    # A stopped oscillator is let go when its end reaches the page.
    browser.wait_until("return pelomir.sound().sounding === 0",
                       "the sounding notes to stop", seconds=10)

    browser.open(page)
    if not sound_state(browser)["muted"]:
        fail("the muted sound was not remembered across a reload")
    start_game(browser)
    browser.wait_until("return pelomir.notes().length > 0",
                       "the start-up signal's notes while muted")
    time.sleep(0.5)
    muted = sound_state(browser)
    if muted["started"] != 0 or muted["gain"] not in (0, None) or \
            muted["button"] != "Zvok: izklopljen":
        fail(f"muted, the page still sounds: {muted}")

    browser.click("sound")
    browser.open(page)
    back = sound_state(browser)
    if back["muted"] or back["stored"] != "on":
        fail(f"the sound switched on again was not remembered: {back}")
    start_game(browser)
    browser.wait_until("return pelomir.sound().started > 0",
                       "an oscillator once the sound is on again")
    say("sound switch: mutes at once, remembered across reloads, "
        "muted starts no oscillator")


def click_when_still(browser, element_id):
    """A click on a button of the bar once it stays where it is: a new
    status line may move the bar's buttons, and the page lays the bar out
    again a moment later (layout.js, on the bar's new size)."""
    browser.script("window.lastBox = null")
    browser.wait_until(f"""
        const r = document.getElementById('{element_id}')
                          .getBoundingClientRect();
        const box = [r.left, r.top, r.width, r.height].join();
        const still = window.lastBox === box;
        window.lastBox = box;
        return still;""", f"#{element_id} in one place")
    browser.click(element_id)


# The word file as the page keeps it (IDBFS's store), for an engine whose
# driver saves no downloads.
STORED_FILE = """
return new Promise((resolve) => {
  const open = indexedDB.open('/pelomir');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) {
      db.close();
      resolve(null);
      return;
    }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                  .get('/pelomir/BESEDE.TXT');
    get.onsuccess = () => {
      db.close();
      resolve(get.result ? Array.from(get.result.contents) : null);
    };
    get.onerror = () => resolve(null);
  };
});
"""
# What each engine's driver lets a test do beyond the game: save a
# download, and run a script before the page's own (the full store).
DOWNLOADS = {"chromium": True, "firefox": True, "webkit": False}
PRELOAD = {"chromium": True, "firefox": True, "webkit": False}


def stored_word_file(browser, downloads, engine):
    """The stored word file: exported, or where the driver saves no
    download, read from the page's store."""
    if DOWNLOADS[engine]:
        return export_word_file(browser, downloads)
    got = browser.script(STORED_FILE)
    if got is None:
        fail("the page's store holds no word file")
    return bytes(got)


def check_service_worker(browser, page):
    """The page a worker served after its first visit: the worker in
    control, its cache holding the site."""
    browser.open(page)
    browser.wait_until("return navigator.serviceWorker.controller !== null",
                       "the service worker in control", seconds=20)
    state = browser.script("""
        return caches.keys().then((names) => Promise.all(names.map(
            (name) => caches.open(name).then((c) => c.keys())))).then(
            (lists) => ({
              worker: navigator.serviceWorker.controller.scriptURL,
              state: navigator.serviceWorker.controller.state,
              files: [].concat(...lists).map((r) => r.url)}));""")
    for name in ["index.html", "pelomir.js", "pelomir.wasm", "page.css"]:
        if not any(url.endswith("/" + name) for url in state["files"]):
            fail(f"the worker's cache has no {name}: {state}")
    if not state["worker"].endswith("/service_worker.js") or \
            state["state"] != "activated":
        fail(f"the page's worker is {state}")
    say(f"the service worker is in control, its cache holds the site's "
        f"{len(state['files'])} files")


def export_word_file(browser, downloads):
    target = downloads / "BESEDE.TXT"
    if target.exists():
        target.unlink()
    click_when_still(browser, "export")
    deadline = time.monotonic() + 10
    while not target.exists() or \
            any(downloads.glob(browser.partial_downloads)):
        if time.monotonic() > deadline:
            status = browser.script(
                "return document.getElementById('status').textContent")
            fail(f"export gave no BESEDE.TXT: {status}")
        time.sleep(0.1)
    return target.read_bytes()


def main(argv):
    engine = "chromium"
    if len(argv) > 2 and argv[1] == "--engine":
        engine = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) != 4 or engine not in ENGINES:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, replay, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    shots, report = run_replay(replay, work / "replay")
    one_word = work / "one_word" / "BESEDE.TXT"
    one_word.parent.mkdir(parents=True, exist_ok=True)
    one_word.write_bytes(ONE_WORD)
    downloads = work / "downloads"
    downloads.mkdir(parents=True, exist_ok=True)
    pictures = Path(os.environ.get("SCREENSHOTS", work / "screenshots"))
    pictures.mkdir(parents=True, exist_ok=True)

    site = Site(site_dir)
    bare = Site(scriptless_copy(site_dir, work))
    browser = open_browser(engine, work / "profile", downloads)
    try:
        page = f"{site.origin}/index.html"
        browser.open(page)
        # The canvas takes its scale once the game's module runs, which is
        # when the prompt shows; the page's load can come before that.
        browser.wait_until("return !document.getElementById('prompt').hidden",
                           "the start prompt")
        check_layout(browser)
        browser.upload("import-file", one_word)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')",
                           "the import")
        start_game(browser)
        time.sleep(1)
        play_game(browser, shots, report)

        # A fresh game from the button reads the file anew: two words now.
        browser.click("new-game")
        browser.wait_until("return pelomir.notes().length > 0 && "
                           "pelomir.notes()[0].divisor === 282",
                           "the word file's signal of the new game")
        browser.wait_until("return document.getElementById('new-game').hidden",
                           "the button to go")
        time.sleep(1)
        if not any(browser.canvas_indices()):
            fail("the new game shows nothing")
        say("Nova igra started a fresh game on the word file")

        # After a reload the own word is still stored; export gives it.
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt').hidden",
                           "the start prompt after the reload")
        got = stored_word_file(browser, downloads, engine)
        if got != AFTER_GAME:
            fail(f"the stored file is {got!r}, not {AFTER_GAME!r}")
        say(f"after a reload the stored file holds the own word: {got!r}")

        check_service_worker(browser, page)
        check_fullscreen(browser)
        check_sound_switch(browser, page)
        for device, size in [("desktop", None), ("phone", PHONE),
                             ("tablet", TABLET),
                             ("window of a two-line bar", (700, 900)),
                             ("low window", (800, 378))]:
            browser.set_viewport(*(size or (None,)))
            say(check_first_paint(browser, f"{bare.origin}/index.html", page,
                                  f"{engine}, {device}",
                                  paints=engine == "chromium"))
        play_by_taps(browser, page, shots, report, one_word, pictures)
        if not PRELOAD[engine]:
            say(f"no full store in {engine} (its driver runs no script "
                "before the page's)")
            print("PASS")
            return 0

        # A store that refuses to grow, and one the browser refuses
        # altogether: the own word is played, not kept, and the status
        # line says so; the game goes on; the stored file is as it was.
        for refusal in ["full", "refused"]:
            check_word_not_kept(browser, page, refusal)
        browser.fill_storage(False)
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt').hidden",
                           "the start prompt after the full store")
        got = export_word_file(browser, downloads)
        if got != AFTER_GAME:
            fail(f"after the full store the file holds {got!r}")
        say("the stored file is as it was")
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        site.close()
        bare.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
