# SPDX-License-Identifier: GPL-2.0-or-later
"""The page played with a real screen reader by keys alone: Orca at its
default settings on a desktop of the test's own (reader_desk.py), the
browser (Chromium, or Firefox with --engine firefox) in a window there,
every key typed through the X server so that Orca sees it first. The
game of the page test (web_page.py: F2 and an own word with Ž and Č,
Enter, letters, Esc) is played key by key:

- after Orca has presented the loaded page the focus is on the game's
  area, and the start key (Space) starts the game, pressing no button;
- Orca never read an empty status line: before the game the page, its
  status line empty, is read through line by line in Orca's browse mode
  (Orca+A, then Down to its end, and Orca+A again), and Orca must have
  read its buttons and no empty status;
- every key reaches the game: after each one the page has said the
  replay's sentences for it (pelomir.said());
- every sentence of the replay's report ("spoken", as heard) was handed
  by Orca to speech (its debug output), in order, and reached
  speech-dispatcher's voice;
- then, on the page loaded afresh, each of the 25 letters of the Slovene
  alphabet reaches the game: typed through Orca as an own word (F2, the
  letters, Enter), they make a round of 25 hidden letters.

Skips (77) only when the desk's X server cannot start, or another Orca
of the same user is running; a missing Orca or speech-dispatcher fails.

Usage: web_orca.py [--engine chromium|firefox] SITE_DIR PELOMIR_REPLAY
                   WORK_DIR
"""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from reader_desk import DeskFailure, DeskMissing, ReaderDesk  # noqa: E402
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_page import ONE_WORD, TYPED, run_replay  # noqa: E402
from web_reader import steps_of  # noqa: E402
from web_site import Site  # noqa: E402

SKIP = 77
# Seconds the test waits, at most, for Orca to speak the round's news.
ANNOUNCED_WITHIN = 30
GAME_AREA = "stage"
# What Orca says of a status line with nothing in it.
EMPTY_STATUS = re.compile(r"^\s*status\s*bar\.?\s*$", re.IGNORECASE)
# Orca's browse mode on and off: Orca's key (Insert, at its desktop
# layout) and A.
BROWSE_MODE = "Insert+a"
# The bar's buttons as Orca names them, each the start of a line it reads.
BAR_BUTTONS = ["Tipkovnica", "Zvok", "Celozaslonski način", "Pošlji besedo",
               "Uvozi BESEDE.TXT", "Izvozi BESEDE.TXT"]
# Down presses at most to read the page through, and the seconds after
# one in which Orca says nothing at the page's end.
PAGE_LINES = 30
LINE_SECONDS = 8
# Every letter a Slovene player types; Orca's browse mode takes most of
# them for its own commands.
ALPHABET = "abcčdefghijklmnoprsštuvzž"
# What the page says of a hidden letter, and how a round's first sentence
# begins.
HIDDEN = "prazno"
NEW_WORD = "Nova beseda, "
BUTTONS_UNTOUCHED = """
    const get = (id) => document.getElementById(id);
    return {keyboard: get('keys').getAttribute('aria-pressed'),
            sound: get('sound').textContent,
            fullscreen: document.fullscreenElement !== null,
            dialog: get('send-word').open,
            focus: document.activeElement.id || document.activeElement.tagName};
"""


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def normal(text):
    return " ".join(text.split())


def in_order(sentences, said):
    """The first of `sentences` not found in `said` (Orca's utterances)
    after the ones before it, or None when all are there in order. A
    sentence lies within one utterance; one utterance may hold several
    (sentences that join the one before come as one change)."""
    utterance, offset = 0, 0
    for sentence in sentences:
        want = normal(sentence)
        while utterance < len(said):
            found = normal(said[utterance]).find(want, offset)
            if found >= 0:
                offset = found + len(want)
                break
            utterance, offset = utterance + 1, 0
        if utterance == len(said):
            return sentence
    return None


def in_order_joined(sentences, text):
    """As in_order, over one text: the voice gets a long sentence in
    pieces."""
    return in_order(sentences, [" ".join(text.split())])


def check_load(browser, desk):
    """What Orca made of the page at load: the focus on the game's area."""
    desk.quiet()
    focus = browser.script("return document.activeElement.id || "
                           "document.activeElement.tagName")
    if focus != GAME_AREA:
        fail(f"after Orca presented the page the focus is on {focus}, not "
             f"the game's area; Orca said {desk.orca_said()}")
    say("after Orca presented the page the focus is on the game's area")


def spoken_after(desk, count, seconds):
    """Waits up to `seconds` for speech-dispatcher's voice to get more
    than `count` texts (it writes each at once; Orca's debug output comes
    in blocks), then until Orca is done: the texts after the first
    `count`, or [] when nothing came."""
    deadline = time.monotonic() + seconds
    while len(desk.voice_said()) <= count:
        if time.monotonic() > deadline:
            return []
        time.sleep(0.1)
    desk.quiet(0.5)
    return desk.voice_said()[count:]


def read_through(browser, desk):
    """The page as fresh (its status line empty) read line by line in
    browse mode, as a reader's user looks round it before a game: what
    the voice got from the first line to the last."""
    status = browser.script("return document.getElementById('status')"
                            ".textContent")
    if status:
        fail(f"the page opens with a status line to read: {status!r}")
    read = []
    for key in [BROWSE_MODE, "ctrl+Home"] + ["Down"] * PAGE_LINES:
        before = len(desk.voice_said())
        desk.key(key)
        line = spoken_after(desk, before, LINE_SECONDS)
        if key == "Down" and not line:
            break  # the end of the page: Down says nothing more
        read += line
    # Back to focus mode, as the user who looked round: Orca keeps the
    # mode its user chose, also on the next page.
    before = len(desk.voice_said())
    desk.key(BROWSE_MODE)
    spoken_after(desk, before, LINE_SECONDS)
    missing = [name for name in BAR_BUTTONS
               if not any(line.startswith(name) for line in read)]
    if missing:
        fail(f"reading the page through in browse mode Orca did not reach "
             f"{missing}; it said {read}")
    empty = [line for line in read if EMPTY_STATUS.match(line)]
    if empty:
        fail(f"reading the page through Orca read an empty status line: "
             f"{read}")
    say(f"read through in browse mode, Orca said {read}: the bar's "
        "buttons, no empty status")


def start_game(browser, desk):
    before = browser.script(BUTTONS_UNTOUCHED)
    desk.key("Space")
    browser.wait_until("return document.getElementById('prompt').hidden",
                       "game started by Space through Orca")
    after = browser.script(BUTTONS_UNTOUCHED)
    if after != before:
        fail(f"the start key pressed a button: {before} -> {after}")


def play(browser, desk, steps, every):
    """Each key of the plan through Orca; each must reach the game."""
    said_before = 0
    for number, step in enumerate(steps):
        pressed = time.monotonic()
        if step["key"] is None:
            start_game(browser, desk)
        else:
            desk.key(step["key"])
        want = said_before + len(step["spoken"])
        try:
            browser.wait_until(f"return pelomir.said().length >= {want}",
                               f"{want} sentences")
        except TestFailure:
            fail(f"key {number} ({step['key']}) did not reach the game: the "
                 f"page said {browser.script('return pelomir.said().length')}"
                 f" sentences, not {want}; Orca said "
                 f"{desk.orca_said()[-4:]}")
        said = browser.script("return pelomir.said().map((s) => s.sentence)")
        if said != every[:want]:
            fail(f"after key {number} ({step['key']}) the page said "
                 f"{said[said_before:]}, the replay {step['spoken']}")
        said_before = want
        rest = step["wait"] - (time.monotonic() - pressed)
        if rest > 0:
            time.sleep(rest)
    return said_before


def play_with_orca(browser, desk, site, one_word, steps, every):
    browser.open(f"{site.origin}/index.html")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")
    desk.activate(browser.process_id())
    check_load(browser, desk)
    read_through(browser, desk)
    # Afresh for the game: the reading left the focus where it ended.
    browser.open(f"{site.origin}/index.html")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")
    browser.upload("import-file", one_word)
    browser.wait_until("return document.getElementById('status')"
                       ".textContent.startsWith('Uvožena')", "the import")
    desk.activate(browser.process_id())
    check_load(browser, desk)
    told = play(browser, desk, steps, every)
    say(f"all {sum(1 for s in steps if s['key'])} keys and the start key "
        f"reached the game through Orca; the page said the replay's {told} "
        "sentences")
    # Orca speaks a polite region's news when it is done with the keys:
    # the test waits until the voice has had the last of it (or gives up
    # and says where it stopped).
    deadline = time.monotonic() + ANNOUNCED_WITHIN
    while True:
        missing = in_order_joined(every, " ".join(desk.voice_said()))
        if missing is None or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    if missing is not None:
        fail(f"speech-dispatcher's voice did not get {missing!r} in its "
             f"place: {desk.voice_said()}")
    say(f"speech-dispatcher's voice got all {len(every)} sentences in order")
    for line in every[-2:]:
        say(f"  ... {line}")
    every_letter(browser, desk, site)


def every_letter(browser, desk, site):
    """The whole alphabet through Orca into the own-word field: the next
    round has as many hidden letters as were typed."""
    browser.open(f"{site.origin}/index.html")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")
    check_load(browser, desk)
    start_game(browser, desk)
    browser.wait_until("return pelomir.said().length > 0",
                       "the round's first sentence")
    before = browser.script("return pelomir.said().length")
    desk.key("F2")
    browser.wait_until(f"return pelomir.said().length > {before}",
                       "the own-word entry's sentence")
    before = browser.script("return pelomir.said().length")
    for letter in ALPHABET:
        desk.key(letter)
        time.sleep(TYPED)
    desk.key("Enter")
    script = ("return pelomir.said().slice(%d).map((s) => s.sentence)"
              ".filter((s) => s.startsWith(%r))" % (before, NEW_WORD))
    browser.wait_until(script + ".length > 0", "the own word's round")
    sentence = browser.script(script)[0]
    hidden = len(re.findall(rf"\b{HIDDEN}\b", sentence, re.IGNORECASE))
    if hidden != len(ALPHABET):
        fail(f"of the {len(ALPHABET)} letters typed through Orca the game "
             f"got {hidden}: {sentence!r}; Orca said "
             f"{desk.orca_said()[-len(ALPHABET) - 4:]}")
    say(f"all {len(ALPHABET)} letters of the alphabet reached the game "
        "through Orca")


def check_orca(desk, every):
    """Orca's own record, complete once it has ended: each sentence was
    an announcement of its own or in one with its neighbours, in order,
    and no empty status line was ever read."""
    announced = desk.orca_said()
    missing = in_order(every, announced)
    if missing is not None:
        raise TestFailure(f"Orca did not announce {missing!r} in its "
                          f"place; it said {announced}")
    empty = [line for line in announced if EMPTY_STATUS.match(line)]
    if empty:
        raise TestFailure(f"Orca read an empty status line: {announced}")
    say(f"Orca announced all {len(every)} sentences in order, and no empty "
        f"status; at load it said {announced[1:7]}")


def main(argv):
    engine = "chromium"
    if len(argv) > 2 and argv[1] == "--engine":
        engine = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) != 4 or engine not in ENGINES:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, replay, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    _, report = run_replay(replay, work / "replay")
    steps = steps_of(report)
    # What a voice hears: each letter by its name, as the page says it.
    every = [s["heard"] for s in report["spoken"]]
    one_word = work / "one_word" / "BESEDE.TXT"
    one_word.parent.mkdir(parents=True, exist_ok=True)
    one_word.write_bytes(ONE_WORD)
    (work / "desk").mkdir(parents=True, exist_ok=True)
    try:
        desk = ReaderDesk(work / "desk")
    except DeskMissing as missing:
        print(f"SKIP: {missing}")
        return SKIP
    except DeskFailure as failure:
        print(f"FAIL: the screen reader's desktop: {failure}",
              file=sys.stderr)
        return 1
    site = Site(site_dir)
    try:
        with desk:
            browser = open_browser(engine, work / "profile",
                                   desktop=desk.environment)
            try:
                play_with_orca(browser, desk, site, one_word, steps, every)
            except TestFailure as failure:
                return report_failure(browser, failure, work)
            finally:
                browser.quit()
        check_orca(desk, every)
    except DeskFailure as failure:
        print(f"FAIL: the screen reader's desktop: {failure}",
              file=sys.stderr)
        return 1
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        site.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
