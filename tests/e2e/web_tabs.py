# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page open in two tabs of one headless Chromium, sharing the
site's stored BESEDE.TXT: an own word added in each tab, both games begun
before either word, and after a reload the file holds both; 20 own words
typed alternately in the two tabs as fast as the keys go, and all 20 are
kept, each once, each tab's in its order; an import in one tab beside an
append in the other leaves the file of one of the two orders, never a
mix; while one tab holds the site's lock, the other's own word and
import wait for it, asked for exclusive; the import tells how many of its
words can be played, and a file with none is refused with the stored
file kept.

Usage: web_tabs.py SITE_DIR WORK_DIR
"""

import json
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from web_browser import Browser, TestFailure  # noqa: E402
from web_engine import report_failure  # noqa: E402
from web_offline import STORED_FILE  # noqa: E402
from web_page import export_word_file, start_game  # noqa: E402
from web_site import Site  # noqa: E402

ONE_WORD = b"MIZA\r\n"
STATUS = "return document.getElementById('status').textContent"


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


class Tabs:
    """Two tabs of the page; `use` makes one the driver's (and the
    browser's active) tab, so that its keys reach it."""

    def __init__(self, browser, page):
        self.browser = browser
        self.page = page
        self.handles = [browser.driver.current_window_handle]
        browser.driver.switch_to.new_window("tab")
        self.handles.append(browser.driver.current_window_handle)
        self.current = 1

    def use(self, tab):
        if tab != self.current:
            self.browser.driver.switch_to.window(self.handles[tab])
            self.current = tab

    def load(self, tab):
        self.use(tab)
        self.browser.open(self.page)
        self.browser.wait_until("return !document.getElementById('prompt')"
                                ".hidden", f"the start prompt in tab {tab}")


def stored_file(browser):
    got = browser.script(STORED_FILE)
    return None if got is None else bytes(got)


def wait_for_stored(browser, want, what, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        got = stored_file(browser)
        if got == want:
            return
        if time.monotonic() > deadline:
            fail(f"{what}: the store holds {got!r}, not {want!r}")
        time.sleep(0.1)


def said_count(start):
    """A script's count of the page's sentences so far that begin so."""
    return ("pelomir.said().filter((s) => s.sentence.startsWith("
            f"{json.dumps(start)})).length")


def own_word(browser, word, pause=0.0, settle=True):
    """F2, the word and Enter in the tab in use, each part once the game
    is ready for it: F2 in a round that has been drawn, the word in the
    entry it opened (keys that come while the game draws are not taken,
    as on the desktop), and with `settle` back only once the round of
    this word has begun (without, while its append may still wait for
    the lock). The appends of the two tabs still follow each other with
    no pause."""
    rounds, opened, ended = (said_count(start) for start in (
        "Nova beseda", "Vnos lastne besede", "Vnos je končan"))
    before = browser.script(f"return [{rounds}, {opened}, {ended}]")
    browser.key("F2")
    browser.wait_until(f"return {opened} > {before[1]}",
                       f"the entry for {word}")
    for name in [*word.lower(), "Enter"]:
        browser.key(name)
        if pause:
            time.sleep(pause)
    if settle:
        browser.wait_until(f"return {ended} > {before[2]} && "
                           f"{rounds} > {before[0]}", f"the round of {word}")


def import_file(browser, path, starts):
    browser.upload("import-file", path)
    browser.wait_until(f"return document.getElementById('status')"
                       f".textContent.startsWith({starts!r})",
                       f"the status line to say {starts!r}")
    return browser.script(STATUS)


def fresh_start(tabs, work, name, contents):
    """Both tabs on the page at its prompt, the store holding `contents`
    (imported in tab 0 before tab 1 loads)."""
    path = work / name / "BESEDE.TXT"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(contents)
    tabs.load(0)
    import_file(tabs.browser, path, "Uvožena")
    wait_for_stored(tabs.browser, contents, "the import")
    tabs.load(1)


def check_a_word_in_each(tabs, work, downloads):
    """Both games begin on MIZA alone; MIR in the first tab, then ZOB in
    the second: the second's append reads the file afresh."""
    browser = tabs.browser
    fresh_start(tabs, work, "each", ONE_WORD)
    for tab in (0, 1):
        tabs.use(tab)
        start_game(browser)
        browser.wait_until(f"return {said_count('Nova beseda')} > 0",
                           f"the first round in tab {tab}")
    tabs.use(0)
    own_word(browser, "MIR", 0.15)
    wait_for_stored(browser, b"MIZA\r\nMIR\r\n", "MIR from the first tab")
    tabs.use(1)
    own_word(browser, "ZOB", 0.15)
    want = b"MIZA\r\nMIR\r\nZOB\r\n"
    wait_for_stored(browser, want, "ZOB from the second tab")
    tabs.load(0)
    got = export_word_file(browser, downloads)
    if got != want:
        fail(f"after a reload export gives {got!r}, not {want!r}")
    say(f"an own word in each tab, both kept after a reload: {got!r}")


def check_twenty_appends(tabs, work):
    """20 own words, alternating between the tabs, no pause but the
    driver's own between keys."""
    browser = tabs.browser
    fresh_start(tabs, work, "twenty", ONE_WORD)
    for tab in (0, 1):
        tabs.use(tab)
        start_game(browser)
        browser.wait_until(f"return {said_count('Nova beseda')} > 0",
                           f"the first round in tab {tab}")
    words = {0: [f"PRVA{letter}" for letter in "ABCDEFGHIJ"],
             1: [f"DRUGA{letter}" for letter in "ABCDEFGHIJ"]}
    for i in range(10):
        for tab in (0, 1):
            tabs.use(tab)
            own_word(browser, words[tab][i])
    every = set(words[0] + words[1])
    deadline = time.monotonic() + 60
    while True:
        lines = (stored_file(browser) or b"").decode("ascii").split("\r\n")
        if every <= set(lines) or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    if lines[0] != "MIZA" or lines[-1] != "":
        fail(f"the file does not begin with MIZA and end in CR LF: {lines}")
    entries = lines[1:-1]
    missing = sorted(every - set(entries))
    if missing:
        fail(f"of 20 own words these were lost: {missing}; kept {entries}")
    if len(entries) != 20:
        fail(f"the file holds {len(entries)} own words: {entries}")
    for tab in (0, 1):
        order = [word for word in entries if word in words[tab]]
        if order != words[tab]:
            fail(f"tab {tab}'s words are out of order: {order}")
    say("20 own words alternating between two tabs: all kept, each once, "
        "in each tab's order")


HOLD_LOCK = """
return new Promise((held) => {
  navigator.locks.request('pelomir-word-file', {mode: 'exclusive'}, () =>
    new Promise((release) => { window.releaseHeld = release; held(true); }));
});
"""
LOCKS = """
return navigator.locks.query().then((state) => ({
  held: state.held.map((lock) => [lock.name, lock.mode]),
  pending: state.pending.map((lock) => [lock.name, lock.mode])}));
"""


def add_own_word(tabs, work):
    """The first tab's round begins (its read of the stored file takes the
    lock shared, before the second tab holds it); then an own word."""
    browser = tabs.browser
    start_game(browser)
    browser.wait_until("return pelomir.said().length > 0",
                       "the first tab's round to begin")
    return lambda: own_word(browser, "MIR", 0.15, settle=False)


def import_trees(tabs, work):
    """A file to import, chosen at the prompt."""
    trees = work / "held-trees" / "BESEDE.TXT"
    trees.parent.mkdir(parents=True, exist_ok=True)
    trees.write_bytes(b"LIPA\r\nHRAST\r\n")
    return lambda: tabs.browser.upload("import-file", trees)


# (what, the first tab's change (made ready before the second tab takes
# the lock, done while it holds it), the store once the lock is let go)
HELD_LOCK_CASES = [
    ("an own word", add_own_word, b"MIZA\r\nMIR\r\n"),
    ("an import", import_trees, b"LIPA\r\nHRAST\r\n"),
]


def check_lock_held_elsewhere(tabs, work):
    """While the second tab holds the site's lock, the first tab's change
    of the word file (an own word, an import) waits for it, asking for it
    exclusive, and lands once it is let go."""
    browser = tabs.browser
    for what, prepare, landed in HELD_LOCK_CASES:
        fresh_start(tabs, work, "held", ONE_WORD)
        tabs.use(0)
        change = prepare(tabs, work)
        tabs.use(1)
        if browser.script(HOLD_LOCK) is not True:
            fail("the second tab could not take the site's lock")
        tabs.use(0)
        change()
        tabs.use(1)
        deadline = time.monotonic() + 20
        while True:
            locks = browser.script(LOCKS)
            waiting = [mode for name, mode in locks["pending"]
                       if name == "pelomir-word-file"]
            if waiting:
                break
            if stored_file(browser) != ONE_WORD or \
                    time.monotonic() > deadline:
                fail(f"{what} did not wait for the lock the second tab "
                     f"holds: locks {locks}, the store "
                     f"{stored_file(browser)!r}")
            time.sleep(0.1)
        if waiting != ["exclusive"]:
            fail(f"{what} asks for the lock as {waiting}, not exclusive")
        if stored_file(browser) != ONE_WORD:
            fail(f"{what} was stored under the other tab's lock: "
                 f"{stored_file(browser)!r}")
        browser.script("window.releaseHeld(); return true;")
        wait_for_stored(browser, landed,
                        f"{what} once the second tab let the lock go")
        say(f"the lock held in one tab: {what} in the other waited for it "
            f"(asked {waiting[0]}) and landed once it was let go")


def check_import_beside_append(tabs, work):
    """An import in the second tab while the first appends: the file of
    one order or the other, and what the import said."""
    browser = tabs.browser
    fresh_start(tabs, work, "beside", ONE_WORD)
    tabs.use(0)
    start_game(browser)
    browser.wait_until("return pelomir.said().length > 0",
                       "the first tab's round to begin")
    trees = work / "trees" / "BESEDE.TXT"
    trees.parent.mkdir(parents=True, exist_ok=True)
    trees.write_bytes(b"LIPA\r\nHRAST\r\n\x7f\r\n")
    own_word(browser, "MIR", settle=False)
    tabs.use(1)
    said = import_file(browser, trees, "Uvožena")
    if ": 2 besedi za igro." not in said:
        fail(f"the import said {said!r}")
    serial = [b"LIPA\r\nHRAST\r\n\x7f\r\n",          # append, then import
              b"LIPA\r\nHRAST\r\n\x7f\r\nMIR\r\n"]   # import, then append
    # Settled: one of the two for a second on end.
    deadline = time.monotonic() + 20
    settled_since = None
    got = None
    while True:
        now = time.monotonic()
        latest = stored_file(browser)
        if latest != got:
            got, settled_since = latest, now
        if got in serial and now - settled_since >= 1.0:
            break
        if now > deadline:
            fail(f"an import beside an append left {got!r}")
        time.sleep(0.1)
    say(f"an import beside an append: {got!r}; the import said {said!r}")

    # A file with no word to play is refused; the stored file stays.
    blanks = work / "blanks" / "BESEDE.TXT"
    blanks.parent.mkdir(parents=True, exist_ok=True)
    blanks.write_bytes(b"   \r\n\r\n\x7f\x01\r\n")
    said = import_file(browser, blanks, "V datoteki")
    if "ni uvožena" not in said:
        fail(f"a file without a playable word gave {said!r}")
    time.sleep(0.5)
    if stored_file(browser) != got:
        fail(f"the refused import changed the store: {stored_file(browser)!r}")
    say(f"a file without a playable word: {said!r}, the store as it was")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, work = Path(argv[1]), Path(argv[2])
    downloads = work / "downloads"
    downloads.mkdir(parents=True, exist_ok=True)
    site = Site(site_dir)
    browser = Browser(work / "profile", downloads)
    try:
        tabs = Tabs(browser, f"{site.origin}/index.html")
        check_a_word_in_each(tabs, work, downloads)
        check_twenty_appends(tabs, work)
        check_lock_held_elsewhere(tabs, work)
        check_import_beside_append(tabs, work)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        site.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
