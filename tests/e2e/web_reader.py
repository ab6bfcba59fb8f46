# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page for a screen reader, in a headless browser (Chromium, or
Firefox with --engine firefox): the game of the page test (web_page.py)
played again, and after each key the live region holds the sentences the
replay tool says for that key ("spoken", as "heard": each letter by its
name; grouped by the time of its keys), the canvas's label the screen in
words (its pattern, mistakes and letters as the replay's events have
them, each letter by its name, the mistakes a word); in Chromium both read from the
accessibility tree (DevTools' Accessibility.getFullAXTree), in Firefox
from the page. Then the keyboard's user: Tab goes round the page's
buttons at the start prompt and in a game and never starts one; Enter
and Space work them and never reach the game; Esc or a click on the
picture gives the letters back to the game; the on-screen keys are
buttons named by their letters; the folded bar's "⋯" menu; "Nova igra"
from the keyboard.

Usage: web_reader.py [--engine chromium|firefox] SITE_DIR PELOMIR_REPLAY
                     WORK_DIR
"""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_page import AFTER_GAME, ONE_WORD, PLAN, run_replay  # noqa: E402
from web_site import Site  # noqa: E402

# The replay's script waits this long before its first key.
FIRST_KEY_AT = 1.0
# The replay's clock keeps its waits in its own ticks: a key comes up to
# a few milliseconds before the sum of the script's waits. A key's events
# come later than this after it.
KEY_TIME_SLACK = 0.05
# The sentences the live region got, and the region's own lines.
SAID = "return pelomir.said().map((s) => s.sentence)"
REGION = """return Array.from(document.getElementById('said').children,
                       (line) => line.textContent)"""
LABEL = "return document.getElementById('screen').getAttribute('aria-label')"
FOCUS = """const e = document.activeElement;
           return e && e !== document.body ?
               (e.id || 'key ' + e.dataset.key) : null"""
# The game's area: where the focus is whenever the keys are the game's (a
# screen reader then hands them on).
GAME_AREA = "stage"
EMPTY_SCREEN = "Zaslon igre je prazen."


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


# --- What the replay says for each key ------------------------------------

def steps_of(report):
    """The plan's keys, each with the replay's sentences and events from
    its press to the next key's (the first step, None, the game's start)."""
    keys = [(None, FIRST_KEY_AT)]
    for kind, name, wait in PLAN:
        if kind == "key":
            keys.append((name, wait))
    steps = []
    start = 0.0
    at = FIRST_KEY_AT
    for i, (name, wait) in enumerate(keys):
        end = (at if name is None else at + wait) - KEY_TIME_SLACK
        if i + 1 == len(keys):
            end = float("inf")
        spoken = [s["heard"] for s in report["spoken"]
                  if start <= s["at"] < end]
        events = [e for e in report["events"] if start <= e["at"] < end]
        steps.append({"key": name, "wait": wait, "spoken": spoken,
                      "events": events})
        start = end
        if name is not None:
            at += wait
    return steps


# The letters' Slovene names, as a voice should say them.
NAMES = {"A": "á", "B": "be", "C": "ce", "Č": "čé", "D": "de", "E": "e",
         "F": "ef", "G": "ge", "H": "ha", "I": "i", "J": "jé", "K": "ka",
         "L": "el", "M": "em", "N": "en", "O": "ó", "P": "pe", "Q": "ku",
         "R": "er", "S": "es", "Š": "eš", "T": "te", "U": "u", "V": "ve",
         "W": "dvojni ve", "X": "iks", "Y": "ipsilon", "Z": "ze", "Ž": "že"}
# The mistakes said as a word, up to the eight that lose.
MISTAKES = ["Nič", "Ena", "Dve", "Tri", "Štiri", "Pet", "Šest", "Sedem",
            "Osem"]
# What the interlude's keys do: with a word left to draw, and with none.
INTERLUDES = ("Za nov krog pritisni katero koli tipko, za konec igre pa Esc.",
              "Besed za nov krog ni več: katera koli tipka konča igro.")


def reading(pattern):
    """A pattern as the game's sentences read it, letters by name."""
    return ", ".join("prazno" if c == "_" else "presledek" if c == " "
                     else NAMES.get(c, c) for c in pattern)


def check_label(label, events, spoken):
    """The label against the replay's events so far: the last event's
    pattern and mistakes, the letters tried in its round, or the end
    (the own-word entry leaves the label as it was)."""
    last = [e for e in events if e["type"] != "own_word_entry"][-1]
    if last["type"] == "statistics":
        if label != "Konec igre. " + spoken[-1]:
            fail(f"at the statistics the label is {label!r}")
        return
    if last["type"] == "round_end":
        interlude = [i for i in INTERLUDES if spoken[-1].endswith(i)]
        result = spoken[-1].removesuffix(" " + interlude[0]) if interlude \
            else spoken[-1]
        if not interlude or not label.startswith("Konec kroga. " + result) \
                or not label.endswith(interlude[0]):
            fail(f"at the round's end the label is {label!r}")
        return
    round_at = max(i for i, e in enumerate(events) if e["type"] == "round")
    tried = []
    for event in events[round_at:]:
        if event["type"] == "letter" and event["result"] in ("hit", "miss") \
                and event["letter"] not in tried:
            tried.append(event["letter"])
    pattern = last["pattern"]
    mistakes = last.get("mistakes", 0)
    if f": {reading(pattern)}. " not in label:
        fail(f"the label {label!r} does not read the pattern {pattern}")
    if f". {MISTAKES[mistakes]} napak" not in label or \
            " od osmih." not in label:
        fail(f"the label {label!r} does not say {mistakes} mistakes of 8")
    letters = ("Izbrane črke: " + ", ".join(NAMES[t] for t in tried) + "."
               if tried else "Nobena črka še ni izbrana.")
    if not label.endswith(letters):
        fail(f"the label {label!r} does not end in {letters!r}")


# --- The accessibility tree (Chromium) ------------------------------------

class Tree:
    """Chromium's accessibility tree of the page, read afresh."""

    def __init__(self, browser):
        cdp = browser.driver.execute_cdp_cmd
        self.nodes = cdp("Accessibility.getFullAXTree", {})["nodes"]
        self.by_id = {n["nodeId"]: n for n in self.nodes}
        self.by_dom = {n.get("backendDOMNodeId"): n for n in self.nodes}
        self.cdp = cdp

    def of_element(self, element_id):
        found = self.cdp("Runtime.evaluate", {
            "expression": f"document.getElementById('{element_id}')"})
        node = self.cdp("DOM.describeNode",
                        {"objectId": found["result"]["objectId"]})
        ax = self.by_dom.get(node["node"]["backendNodeId"])
        if ax is None or ax.get("ignored"):
            fail(f"#{element_id} is not in the accessibility tree: {ax}")
        return ax

    def texts(self, node):
        """The text of a node's subtree, its static texts joined."""
        if node.get("role", {}).get("value") in ("StaticText", "text"):
            return node.get("name", {}).get("value", "")
        return "".join(self.texts(self.by_id[c])
                       for c in node.get("childIds", []) if c in self.by_id)

    def region(self):
        """The live region's role, its politeness and each line's text."""
        node = self.of_element("said")
        live = {p["name"]: p["value"].get("value")
                for p in node.get("properties", [])}
        lines = [self.texts(self.by_id[c]) for c in node.get("childIds", [])
                 if c in self.by_id]
        return node["role"]["value"], live.get("live"), lines

    def canvas(self):
        node = self.of_element("screen")
        return node["role"]["value"], node.get("name", {}).get("value")


def check_tree(browser, region, label):
    """The live region and the canvas as a screen reader gets them; the
    tree follows the page a moment later, so it is read until it does."""
    deadline = time.monotonic() + 10
    while True:
        tree = Tree(browser)
        role, live, lines = tree.region()
        canvas_role, name = tree.canvas()
        if lines == region and name == label or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if role != "status" or live != "polite":
        fail(f"the live region is a {role}, {live}")
    if lines != region:
        fail(f"the accessibility tree's live region holds {lines}, the "
             f"page {region}")
    if canvas_role not in ("image", "img"):
        fail(f"the canvas is a {canvas_role} to a screen reader")
    if name != label:
        fail(f"the canvas is named {name!r}, its label is {label!r}")


# --- The game, key by key ---------------------------------------------------

def check_region_element(browser):
    """Hidden from the eye, not from a screen reader: polite, a status,
    in Slovene, a pixel's box."""
    region = browser.script("""
        const r = document.getElementById('said');
        const box = r.getBoundingClientRect();
        const s = getComputedStyle(r);
        const area = document.getElementById('stage');
        return {role: r.getAttribute('role'), live: r.getAttribute('aria-live'),
                lang: r.lang, width: box.width, height: box.height,
                display: s.display, visibility: s.visibility,
                canvas: document.getElementById('screen').getAttribute('role'),
                area: [area.getAttribute('role'),
                       area.getAttribute('aria-label'), area.tabIndex]};
        """)
    # The game's area tells a screen reader that it takes the keys.
    if region["area"] != ["application", "Igra Pelomir", -1]:
        fail(f"the game's area is not a named application out of the Tab "
             f"order: {region['area']}")
    if region["role"] != "status" or region["live"] != "polite" or \
            region["lang"] != "sl" or region["canvas"] != "img":
        fail(f"the live region or the canvas is not marked so: {region}")
    if region["width"] > 1 or region["height"] > 1 or \
            region["display"] == "none" or region["visibility"] != "visible":
        fail(f"the live region is not hidden from the eye only: {region}")


def play_told(browser, engine, steps, report):
    """The game with the region and the label checked after every key."""
    said_before = 0
    region_before = []
    for number, step in enumerate(steps):
        pressed = time.monotonic()
        if step["key"] is not None:
            browser.key(step["key"])
        want_said = said_before + len(step["spoken"])
        browser.wait_until(f"return pelomir.said().length >= {want_said}",
                           f"{want_said} sentences after key {number} "
                           f"({step['key']})")
        said = browser.script(SAID)
        every = [s["heard"] for s in report["spoken"]]
        if said != every[:want_said]:
            fail(f"after key {number} ({step['key']}) the page said "
                 f"{said[said_before:]}, the replay {step['spoken']}")
        region = browser.script(REGION)
        # A key's sentences are one line, each joining the one before.
        want = [" ".join(step["spoken"])] if step["spoken"] else region_before
        if region != want:
            fail(f"after key {number} ({step['key']}) the live region holds "
                 f"{region}, not {want}")
        label = browser.script(LABEL)
        events = [e for s in steps[:number + 1] for e in s["events"]]
        check_label(label, events, every[:want_said])
        if engine == "chromium":
            check_tree(browser, region, label)
        said_before, region_before = want_said, region
        rest = step["wait"] - (time.monotonic() - pressed)
        if rest > 0:
            time.sleep(rest)
    say(f"the live region said the replay's {said_before} sentences, "
        f"{len(steps)} keys' worth, each key's together; the label "
        "followed the screen")
    return region_before


# --- The keyboard's user ----------------------------------------------------

def focus(browser):
    return browser.script(FOCUS)


def tab_to(browser, want):
    browser.key("Tab")
    got = focus(browser)
    if got != want:
        fail(f"Tab took the focus to {got}, not {want}")


def tab_from_picture(browser, want):
    """A click on the picture, then Tab: the keys are the game's again,
    and Tab starts again at the page's first button."""
    browser.click("screen")
    if focus(browser) != GAME_AREA:
        fail(f"a click on the picture left the focus on {focus(browser)}")
    tab_to(browser, want)


def at_prompt(browser):
    return browser.script(
        "return !document.getElementById('prompt').hidden && "
        "pelomir.timings().startKey === 0")


def muted(browser):
    return browser.script("return pelomir.sound().muted")


def keyboard_shown(browser):
    return browser.script(
        "return !document.getElementById('keyboard').hidden && "
        "document.getElementById('keys').getAttribute('aria-pressed') "
        "=== 'true'")


def check_prompt_keys(browser):
    """At the start prompt Tab reaches the buttons and starts nothing;
    Enter and Space work them, Esc leaves them, none starts the game."""
    if focus(browser) != GAME_AREA:
        fail(f"the page opens with the focus on {focus(browser)}")
    tab_to(browser, "keys")
    if not at_prompt(browser):
        fail("Tab at the start prompt started the game")
    browser.key("Enter")
    if not keyboard_shown(browser) or focus(browser) != "keys":
        fail("Enter on Tipkovnica did not show the keys, focus kept")
    browser.key("Space")
    if keyboard_shown(browser) or focus(browser) != "keys":
        fail("Space on Tipkovnica did not hide the keys, focus kept")
    tab_to(browser, "sound")
    was = muted(browser)
    browser.key("Enter")
    if muted(browser) == was:
        fail("Enter on the sound switch did not switch it")
    browser.key("Space")
    if muted(browser) != was:
        fail("Space on the sound switch did not switch it back")
    for want in ["fullscreen", "send", "class-list", "import", "export"]:
        tab_to(browser, want)
    browser.key("Esc")
    if focus(browser) != GAME_AREA:
        fail(f"Esc on a button left the focus on {focus(browser)}")
    if not at_prompt(browser):
        fail("a key on a button at the start prompt started the game")
    say("start prompt: Tab goes round Tipkovnica, Zvok, Celoten zaslon, "
        "Pošlji besedo, Seznam za razred, Uvozi, Izvozi; Enter and Space "
        "work them; Esc "
        "lets go; the game waits")


def game_state(browser):
    return browser.script("return {last: pelomir.timings().lastKey, "
                          "said: pelomir.said().length}")


def expect_untouched(browser, before, what):
    time.sleep(0.3)
    now = game_state(browser)
    if now != before:
        fail(f"{what} reached the game: {before} -> {now}")


def expect_letter(browser, before, key, what):
    """`key` typed reaches the game: one sentence more."""
    browser.key(key)
    browser.wait_until(
        f"return pelomir.said().length === {before['said'] + 1}",
        f"the game's sentence for {key} after {what}")
    return game_state(browser)


def export_by_key(browser, downloads):
    target = downloads / "BESEDE.TXT"
    if target.exists():
        target.unlink()
    browser.key("Enter")
    deadline = time.monotonic() + 10
    while not target.exists() or \
            any(downloads.glob(browser.partial_downloads)):
        if time.monotonic() > deadline:
            fail("Enter on Izvozi gave no BESEDE.TXT")
        time.sleep(0.1)
    return target.read_bytes()


def check_game_keys(browser, engine, downloads):
    """In a game: the buttons by Tab, worked by Enter and Space, none of
    their keys the game's; Esc and a click on the picture give the game
    its letters back; the on-screen keys by Tab, each its letter."""
    browser.wait_until("return pelomir.said().length === 1",
                       "the new game's first sentence")
    time.sleep(1)
    # The first Tab is the page's (the game leaves it to the browser); from
    # then on the keys are the buttons'.
    tab_to(browser, "keys")
    before = game_state(browser)
    tab_to(browser, "sound")
    was = muted(browser)
    browser.key("Enter")
    browser.key("Space")
    browser.key("Space")
    if muted(browser) == was:
        fail("Enter and two Spaces on the sound switch did not switch it")
    browser.key("Enter")
    tab_to(browser, "fullscreen")
    tab_to(browser, "send")
    browser.key("Enter")
    browser.wait_until("return document.getElementById('send-word').open && "
                       "document.activeElement.id === 'send-word-text'",
                       "the word dialog from Enter on Pošlji besedo")
    browser.key("Esc")
    browser.wait_until("return !document.getElementById('send-word').open",
                       "the dialog to close on Esc")
    if focus(browser) != "send":
        fail(f"the closed dialog gave the focus to {focus(browser)}")
    tab_to(browser, "class-list")
    browser.key("Enter")
    browser.wait_until("return document.getElementById('class-dialog')"
                       ".open && document.activeElement.id === "
                       "'class-title'",
                       "the list dialog from Enter on Seznam za razred")
    browser.key("Esc")
    browser.wait_until("return !document.getElementById('class-dialog')"
                       ".open", "the list dialog to close on Esc")
    if focus(browser) != "class-list":
        fail(f"the closed list dialog gave the focus to {focus(browser)}")
    tab_to(browser, "import")
    tab_to(browser, "export")
    got = export_by_key(browser, downloads)
    if got != AFTER_GAME:
        fail(f"Enter on Izvozi exported {got!r}")
    browser.key("b")
    expect_untouched(browser, before, "Tab, Enter, Space, Esc in the "
                     "dialog and a letter on the buttons")
    browser.key("Esc")
    if focus(browser) != GAME_AREA:
        fail(f"Esc left the focus on {focus(browser)}")
    expect_untouched(browser, before, "Esc on a button")
    after = expect_letter(browser, before, "b", "Esc")
    # After Esc, Tab starts again at the first button.
    tab_to(browser, "keys")
    browser.click("screen")
    if focus(browser) != GAME_AREA:
        fail(f"a click on the picture left the focus on {focus(browser)}")
    after = expect_letter(browser, after, "d", "a click on the picture")
    say("in a game: Tab, Enter and Space work the buttons and the dialog, "
        "Izvozi exports, none reaches the game; Esc and a click on the "
        "picture give the letters back")

    # Full screen from the keyboard lets the focus go, for the game.
    box = "return JSON.stringify(document.getElementById('screen')" \
          ".getBoundingClientRect())"
    placed = browser.script(box)
    tab_from_picture(browser, "keys")
    tab_to(browser, "sound")
    tab_to(browser, "fullscreen")
    browser.key("Enter")
    browser.wait_until("return document.fullscreenElement && "
                       "document.fullscreenElement.id === 'stage'",
                       "full screen from Enter on its button")
    if focus(browser) != GAME_AREA:
        fail(f"in full screen the focus stayed on {focus(browser)}")
    browser.key("Enter", alt=True)
    browser.wait_until("return document.fullscreenElement === null",
                       "full screen left with Alt+Enter")
    # The picture back in its place before it is clicked.
    browser.wait_until(f"{box} === {placed!r}", "the page laid out again")

    # The on-screen keys: buttons by Tab, each its letter.
    tab_from_picture(browser, "keys")
    browser.key("Enter")
    if not keyboard_shown(browser):
        fail("Enter on Tipkovnica did not show the keys in a game")
    browser.key("Esc")
    if focus(browser) != GAME_AREA:
        fail(f"Esc left the focus on {focus(browser)}")
    tab_from_picture(browser, "key q")
    tab_to(browser, "key w")
    before = game_state(browser)
    browser.key("Enter")
    browser.wait_until(f"return pelomir.said().length === "
                       f"{before['said'] + 1}",
                       "the sentence of W pressed with Enter on its key")
    said = browser.script(SAID)[-1]
    if f" {NAMES['W']} " not in f" {said} ":
        fail(f"Enter on the key W said {said!r}")
    if focus(browser) != "key w":
        fail(f"the key W lost the focus to {focus(browser)}")
    check_key_names(browser, engine)
    browser.key("Esc")
    browser.click("keys")
    if keyboard_shown(browser):
        fail("a click on Tipkovnica did not hide the keys")
    say("the on-screen keys: reached by Tab, Enter presses the key in the "
        f"game ({said!r})")


def check_key_names(browser, engine):
    """Each letter key is a button that says its letter."""
    keys = browser.script("""
        return Array.from(document.querySelectorAll('#keyboard button'),
            (b) => ({key: b.dataset.key, tag: b.tagName,
                     name: b.getAttribute('aria-label') || b.textContent}));""")
    letters = [k for k in keys if len(k["key"]) == 1 and k["key"].isalpha()]
    if len(letters) < 25 or any(k["tag"] != "BUTTON" for k in keys):
        fail(f"the on-screen keys are {keys}")
    for key in letters:
        if key["name"] != key["key"].upper():
            fail(f"the key {key['key']} says {key['name']!r}")
    if engine == "chromium":
        tree = Tree(browser)
        named = [n.get("name", {}).get("value") for n in tree.nodes
                 if n.get("role", {}).get("value") == "button"
                 and not n.get("ignored")]
        for key in keys:
            if key["name"] not in named:
                fail(f"no button named {key['name']!r} in the tree: {named}")
    say(f"{len(letters)} letter keys, each a button named by its letter; "
        f"{len(keys) - len(letters)} more by what they do")


def check_folded_menu(browser, page):
    """On a narrow page the buttons fold into "⋯": reached by Tab, opened
    with Enter, its buttons next, worked with Space, which closes it and
    gives the focus back to "⋯"; the game waits."""
    browser.set_viewport(420, 760)
    browser.open(page)
    browser.wait_until("return !document.getElementById('prompt').hidden && "
                       "document.getElementById('bar').classList"
                       ".contains('folded')", "the folded bar")
    tab_to(browser, "menu")
    browser.key("Enter")
    if browser.script("return document.getElementById('menu')"
                      ".getAttribute('aria-expanded')") != "true":
        fail("Enter on ⋯ did not open the menu")
    tab_to(browser, "keys")
    tab_to(browser, "sound")
    was = muted(browser)
    browser.key("Space")
    if muted(browser) == was:
        fail("Space on the menu's sound switch did not switch it")
    if focus(browser) != "menu":
        fail(f"the menu's choice left the focus on {focus(browser)}")
    if not at_prompt(browser):
        fail("the folded menu's keys started the game")
    browser.key("Esc")
    browser.set_viewport(None)
    say("the folded bar: ⋯ by Tab, Enter opens it, Space works its sound "
        "switch and the focus comes back to ⋯, the game waits")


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
    one_word = work / "one_word" / "BESEDE.TXT"
    one_word.parent.mkdir(parents=True, exist_ok=True)
    one_word.write_bytes(ONE_WORD)
    downloads = work / "downloads"
    downloads.mkdir(parents=True, exist_ok=True)

    site = Site(site_dir)
    browser = open_browser(engine, work / "profile", downloads)
    try:
        page = f"{site.origin}/index.html"
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt').hidden",
                           "the start prompt")
        check_region_element(browser)
        if browser.script(LABEL) != EMPTY_SCREEN:
            fail(f"at the prompt the canvas says {browser.script(LABEL)!r}")
        browser.upload("import-file", one_word)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')",
                           "the import")
        check_prompt_keys(browser)
        browser.key("x")
        browser.wait_until("return document.getElementById('prompt').hidden",
                           "the prompt to go")
        region = play_told(browser, engine, steps, report)
        for line in region:
            say(f"  the last key's lines: {line}")
        browser.key("x")
        browser.wait_until(
            "return !document.getElementById('new-game').hidden && "
            "document.activeElement.id === 'new-game'",
            "the Nova igra button, with the focus")
        if browser.script(LABEL) != EMPTY_SCREEN:
            fail(f"after the game the canvas says {browser.script(LABEL)!r}")
        browser.key("Enter")
        browser.wait_until("return document.getElementById('new-game')"
                           ".hidden", "a new game from Enter on Nova igra")
        check_game_keys(browser, engine, downloads)
        check_folded_menu(browser, page)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        site.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
