# SPDX-License-Identifier: GPL-2.0-or-later
"""A list for the class on the web page, in a browser (headless Chromium,
headless Firefox with --engine firefox, WebKitGTK on an X display with
--engine webkit), served from 127.0.0.1 with a one-word file imported:

- the "Seznam za razred" dialog: each refused line named, the link with
  the list's code (worked out here apart from the game), its QR code on
  the page, taken as a screenshot, read by zbarimg as exactly that link,
  "Kopiraj povezavo" and "Natisni";
- a damaged list link: its message, and an ordinary game on the stored
  words;
- the link in a fresh tab: the fragment gone, the title and the size on
  the status line, three rounds drawn only from the list, each word once,
  the result line at the statistics and "Pošlji rezultat";
- "Shrani seznam" adds the list's new words to the stored file once;
  "Moje besede" goes back to the stored words;
- "Uvozi BESEDE.TXT" takes a KDE .kvtml list as a word file, and refuses
  a billion laughs;
- in Chromium, a list game on a phone (a screenshot).

Usage: web_class.py [--engine chromium|firefox|webkit] SITE_DIR PELOMIR_REPLAY
                    WORK_DIR
SCREENSHOTS=dir keeps the screenshots there (else WORK_DIR/screenshots).
"""

import base64
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_page import (LETTER, ONE_WORD, click_when_still,  # noqa: E402
                      start_game, stored_word_file)
from web_page import TYPED as KEY_TYPED  # noqa: E402
from web_site import Site  # noqa: E402

TITLE = "Živali"
# What the teacher types: lines the dialog refuses among the words.
TYPED = "mačka\npes\nmi5a\nab\n  pes \nžaba\n\nčmrlj\nšola\n"
WORDS = ["MAČKA", "PES", "ŽABA", "ČMRLJ", "ŠOLA"]
REFUSALS = [("Vrstica 3", "znak »5«"), ("Vrstica 4", "vsaj 3 znake"),
            ("Vrstica 5", "je že na seznamu")]
# The stored file after "Shrani seznam": the list's words behind MIZA, in
# the file's line ends and the encoding a plain ASCII file is written in
# (UTF-8, as its editor would write them).
WORK = Path(".")
ENGINE = "chromium"
SAVED = ONE_WORD + "MAČKA\r\nPES\r\nŽABA\r\nČMRLJ\r\nŠOLA\r\n".encode(
    "utf-8")
ROUNDS = 3
# Entered with F2 in a list game: played, kept neither in the list nor in
# the stored file.
OWN_WORD = "KRT"
LONG_WORDS = 60
# KDE's fruits as Debian installs them, for the dialog's import.
FRUITS = Path("/usr/share/apps/kvtml/sl/fruits.kvtml")


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def crc8(data):
    """CRC-8 with the polynomial 0x07, starting from 0."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else \
                (crc << 1) & 0xFF
    return crc


def list_code(title, words):
    """The list's code, written out here apart from the game's own: the
    UTF-8 text, its check byte, each byte XORed with 0x5A, base64url
    without padding."""
    text = "\n".join([title] + words).encode("utf-8")
    blurred = bytes(byte ^ 0x5A for byte in text + bytes([crc8(text)]))
    return base64.urlsafe_b64encode(blurred).decode("ascii").rstrip("=")


def page_state(browser):
    return browser.script("""
        const get = (id) => document.getElementById(id);
        return {open: get('class-dialog').open,
                reason: get('class-reason').textContent,
                refusals: Array.from(get('class-refusals').children)
                               .map((item) => item.textContent),
                link: get('class-result').hidden ? null :
                      get('class-link').value,
                status: get('status').textContent,
                note: get('list-note').hidden ? null :
                      get('list-note').textContent,
                save: !get('save-list').hidden,
                own: !get('my-words').hidden,
                result: get('list-result').hidden ? null :
                        get('list-result').textContent,
                send: !get('send-result').hidden,
                list: ClassList.current(),
                focus: document.activeElement ? document.activeElement.id
                                              : null,
                hash: location.hash};""")


def read_code(browser, shot, want):
    """The QR code as a screenshot shows it, read by zbar: the code
    scrolled into the middle of the dialog, and shots taken until one
    shows it there (an engine may paint the scroll a little later)."""
    browser.script("document.getElementById('class-qr')"
                   ".scrollIntoView({block: 'center'})")
    browser.wait_until("const r = document.getElementById('class-qr')"
                       ".getBoundingClientRect(); return r.top >= 0 && "
                       "r.bottom <= innerHeight;", "the QR code in view")
    deadline = time.monotonic() + 10
    while True:
        browser.screenshot(shot)
        read = subprocess.run(["zbarimg", "--raw", "-q", str(shot)],
                              capture_output=True, timeout=60)
        decoded = read.stdout.decode("utf-8", "replace").strip()
        if read.returncode == 0 and decoded == want:
            return
        if decoded or time.monotonic() > deadline:
            fail(f"zbarimg read {decoded!r} (status {read.returncode}) "
                 f"from the QR code, not {want!r}")
        time.sleep(0.2)


def check_dialog(browser, page, screenshots):
    """The refusals, the link, its QR code read back, copy and print;
    returns the link."""
    browser.set_viewport(1280, 1000)
    browser.click("class-list")
    browser.wait_until("return document.getElementById('class-dialog').open",
                       "the dialog to open")
    # A .kvtml file through the browser's XML parser, a word file in code
    # page 852 through the game's reader.
    for path, title, first, count in [
            (FRUITS, "Sadje", None, 23),
            (WORK / "kozolec.txt", "", "KOZOLEC", 2)]:
        browser.script("document.getElementById('class-title').value = '';"
                       "document.getElementById('class-words').value = '';")
        browser.upload("class-file", path)
        browser.wait_until("return document.getElementById('class-words')"
                           ".value !== ''", f"the words of {path.name}")
        got = browser.script("return [document.getElementById('class-title')"
                             ".value, document.getElementById('class-words')"
                             ".value.split('\\n')];")
        if got[0] != title or len(got[1]) != count or \
                (first is not None and got[1][0] != first):
            fail(f"{path.name} gave the title {got[0]!r} and {got[1]}")
        if any(word != word.upper() for word in got[1][1:] if first):
            fail(f"{path.name} gave words not in capitals: {got[1]}")
    say("the dialog takes the words of a .kvtml file and of a word file")
    for name, reason in [("laughs.kvtml", "ni seznam besed .kvtml"),
                         ("huge.kvtml", "prevelika")]:
        browser.script("document.getElementById('class-words').value = '';"
                       "document.getElementById('class-reason')"
                       ".textContent = '';")
        browser.upload("class-file", WORK / name)
        browser.wait_until("return document.getElementById('class-reason')"
                           ".textContent !== ''", f"the dialog on {name}")
        state = page_state(browser)
        if reason not in state["reason"] or browser.script(
                "return document.getElementById('class-words').value"):
            fail(f"{name} was not refused with {reason!r}: {state}")
    say("a billion laughs and a file of 3 MB are refused by the dialog")
    # The longest list the dialog makes: its QR code is read back too.
    long_words = [f"DOLG{chr(65 + i // 26)}{chr(65 + i % 26)}Č"
                  for i in range(LONG_WORDS)]
    browser.script("""
        document.getElementById('class-title').value = arguments[0];
        document.getElementById('class-words').value = arguments[1];""",
                   "Dolg seznam", "\n".join(long_words + ["ODVEČNA"]))
    browser.click("class-make")
    state = page_state(browser)
    long_link = f"{page}#seznam={list_code('Dolg seznam', long_words)}"
    if state["link"] != long_link or len(state["refusals"]) != 1 or \
            "največ 60 besed" not in state["refusals"][0]:
        fail(f"the list of {LONG_WORDS} words and one more gave {state}")
    read_code(browser, screenshots / "class_dialog_long.png", long_link)
    modules = browser.script("return document.getElementById('class-qr')"
                             ".dataset.modules")
    say(f"a list of {LONG_WORDS} words ({len(long_link)} characters of "
        f"link, {modules} modules a side) reads back from its QR code")

    browser.script("""
        document.getElementById('class-title').value = arguments[0];
        document.getElementById('class-words').value = arguments[1];""",
                   TITLE, TYPED)
    browser.click("class-make")
    state = page_state(browser)
    want = f"{page}#seznam={list_code(TITLE, WORDS)}"
    if state["link"] != want:
        fail(f"the dialog made {state['link']!r}, not {want!r}: {state}")
    if len(state["refusals"]) != len(REFUSALS) or not all(
            line.startswith(where) and why in line
            for line, (where, why) in zip(state["refusals"], REFUSALS)):
        fail(f"the refused lines are named as {state['refusals']}")
    if "5 besed" not in state["reason"]:
        fail(f"the dialog says {state['reason']!r}")
    say(f"the dialog made {want}, naming {len(REFUSALS)} refused lines")

    read_code(browser, screenshots / "class_dialog_desktop.png", want)
    size = browser.script("const r = document.getElementById('class-qr')"
                          ".getBoundingClientRect(); return [r.width, "
                          "r.height];")
    if min(size) < 400:
        fail(f"the QR code is only {size} on a desktop")
    say(f"the QR code ({size[0]:.0f} px) reads back as the link")

    browser.script("""
        window.copied = null;
        navigator.clipboard.writeText = (text) => {
          window.copied = text;
          return Promise.resolve();
        };
        window.printed = 0;
        window.print = () => { window.printed++; };""")
    browser.click("class-copy")
    browser.wait_until("return window.copied !== null", "the copy")
    if browser.script("return window.copied") != want:
        fail(f"the copy gave {browser.script('return window.copied')!r}")
    browser.click("class-print")
    printed = browser.script("""
        return {times: window.printed,
                title: document.getElementById('class-print-title')
                           .textContent,
                link: document.getElementById('class-print-link')
                          .textContent};""")
    if printed != {"times": 1, "title": TITLE, "link": want}:
        fail(f"Natisni gave {printed}")
    say("Kopiraj povezavo copies the link; Natisni prints title, code, link")
    browser.key("Esc")
    state = page_state(browser)
    if state["open"]:
        fail("Esc did not close the dialog")
    # Opened by a click, it gives the keys back to the game's area, where
    # a screen reader hands them on, not to the page's body.
    if state["focus"] != "stage":
        fail(f"after a click and Esc the focus is on {state['focus']!r}, "
             "not the game's area")
    browser.set_viewport(None)
    return want


def said(browser):
    return [entry["sentence"] for entry in
            browser.script("return window.pelomir.said()")]


def ends(browser):
    return [s for s in said(browser) if s.startswith("Beseda je bila ")]


def judged(browser, sign):
    """How many times the game has judged this sign so far (not in the
    word, or chosen before): a late answer to another sign's second
    press is not this one's."""
    return sum(1 for s in said(browser)
               if s.startswith((f"Črke {sign} ", f"Črka {sign} ")))


def until(condition, seconds):
    """Polls the page's state until the condition holds; whether it did."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def lose_round(browser, what):
    """Loses the round on the screen with signs no word holds, each one
    until the game has judged it, until the round says it is lost;
    returns the word. A key that comes while the round is still being
    drawn is not taken: one not judged after a while is pressed again (a
    second press of a sign taken late is judged as chosen before)."""
    before = len(ends(browser))

    def over():
        return len(ends(browser)) > before

    for sign in "1234567890":
        for _ in range(10):
            if over():
                break
            count = judged(browser, sign)
            browser.key(sign)
            if until(lambda: judged(browser, sign) > count or over(), 3):
                break
        if over():
            break
    browser.wait_until(
        "return window.pelomir.said().filter((s) => "
        f"s.sentence.startsWith('Beseda je bila ')).length > {before}",
        f"the end of {what}", 30)
    return ends(browser)[-1].removeprefix("Beseda je bila ").split(".")[0]


def play_rounds(browser, count):
    """Loses `count` rounds with signs no word holds; returns the words."""
    words = []
    for number in range(count):
        browser.wait_until(
            "return window.pelomir.said().some((s) => "
            "s.sentence.startsWith('Nova beseda'))",
            f"round {number + 1}", 20)
        words.append(lose_round(browser, f"round {number + 1}"))
        time.sleep(3)  # the lost word shown, the interlude
        if number + 1 < count:
            browser.script("window.pelomir.said().length = 0")
            browser.key("x")
            # A new round's sentences start after the key.
            time.sleep(LETTER)
    return words


def check_list_game(browser, link, screenshots):
    browser.new_tab(link)
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt of the list")
    state = page_state(browser)
    if state["hash"] != "" or "seznam" in browser.script(
            "return location.href"):
        fail("the list's fragment stayed in the address")
    if state["status"] != f"Seznam: {TITLE}, 5 besed" or \
            not state["save"] or not state["own"]:
        fail(f"the list is not shown: {state}")
    if state["list"] != {"title": TITLE, "words": WORDS}:
        fail(f"the page holds the list {state['list']}")
    say(f"the link's fragment is gone; the status line says "
        f"{state['status']!r}")
    start_game(browser)
    words = play_rounds(browser, ROUNDS)
    if any(word not in WORDS for word in words) or \
            len(set(words)) != len(words):
        fail(f"the rounds played {words}, not {ROUNDS} words of {WORDS}")
    say(f"{ROUNDS} rounds drew {words}, each once, only from the list")

    browser.key("Esc")
    browser.wait_until("return !document.getElementById('list-result')"
                       ".hidden", "the result line")
    line = f"Seznam »{TITLE}«: uganjene besede 0 od {ROUNDS}, uspešnost 0 %."
    state = page_state(browser)
    if state["result"] != line or not state["send"]:
        fail(f"the statistics show {state['result']!r}: {state}")
    browser.script("""
        window.copied = null;
        navigator.share = undefined;
        navigator.clipboard.writeText = (text) => {
          window.copied = text;
          return Promise.resolve();
        };""")
    browser.click("send-result")
    browser.wait_until("return window.copied !== null", "the result copied")
    if browser.script("return window.copied") != line:
        fail(f"Pošlji rezultat gave {browser.script('return window.copied')}")
    say(f"Pošlji rezultat: {line}")
    browser.key("x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button")

    # The tab's next game goes on with the words not yet played.
    browser.click("new-game")
    # The button keeps the focus, and with it the keys: Esc gives them to
    # the game.
    browser.key("Esc")
    more = play_rounds(browser, 1)
    left = [word for word in WORDS if word not in words]
    if more[0] not in left:
        fail(f"the next game played {more[0]}, not one of {left}")
    say(f"the next game in the tab played {more[0]}, one not played yet")
    # An own word in a list game is played, and neither the tab's list nor
    # the stored file gets it (check_saving finds the file without it).
    browser.script("window.pelomir.said().length = 0")
    browser.key("x")
    browser.wait_until("return window.pelomir.said().some((s) => "
                       "s.sentence.startsWith('Nova beseda'))",
                       "the round for an own word", 20)
    time.sleep(2 * LETTER)
    for name in ["F2", *OWN_WORD.lower(), "Enter"]:
        browser.key(name)
        time.sleep(KEY_TYPED)
    time.sleep(LETTER)
    lost = lose_round(browser, "the own word's round")
    if lost != OWN_WORD:
        fail(f"the own word's round was on {lost}, not {OWN_WORD}")
    state = page_state(browser)
    if state["list"] != {"title": TITLE, "words": WORDS}:
        fail(f"after the own word {OWN_WORD} the tab's list is "
             f"{state['list']}")
    say(f"the own word {OWN_WORD} was played in the list game")
    time.sleep(3)  # the lost word shown, the interlude
    browser.key("Esc")
    browser.wait_until("return !document.getElementById('list-result')"
                       ".hidden", "the second result line")
    browser.key("x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button")


def check_saving(browser, downloads):
    for attempt, want in enumerate(
            ["Shranjene nove besede seznama »Živali«: 5.",
             "Vse besede seznama »Živali« so že med shranjenimi."]):
        browser.script("document.getElementById('status').textContent = ''")
        click_when_still(browser, "save-list")
        browser.wait_until("return document.getElementById('status')"
                           ".textContent !== ''", "the list saved")
        status = page_state(browser)["status"]
        if status != want:
            fail(f"Shrani seznam ({attempt + 1}) said {status!r}")
        got = stored_word_file(browser, downloads, ENGINE)
        if got != SAVED:
            fail(f"after Shrani seznam the stored file holds {got!r}")
    say("Shrani seznam adds the list's new words once")
    click_when_still(browser, "my-words")
    state = page_state(browser)
    if state["list"] is not None or state["save"] or state["own"]:
        fail(f"Moje besede left the list: {state}")
    say("Moje besede goes back to the stored words")


def kvtml_texts(path):
    """The texts of a one-language .kvtml file's entries, read here apart
    from the page."""
    root = ElementTree.parse(path).getroot()
    return [entry.find("translation/text").text.strip()
            for entry in root.iter("entry")]


def check_kvtml_import(browser, downloads):
    """"Uvozi BESEDE.TXT" takes a KDE list: the stored file becomes its
    entries in capitals, one a line, and a billion laughs is refused with
    the stored file left as it was."""
    words = [text.upper() for text in kvtml_texts(FRUITS)]
    browser.script("document.getElementById('status').textContent = ''")
    browser.upload("import-file", FRUITS)
    browser.wait_until("return document.getElementById('status')"
                       ".textContent !== ''", "the import of fruits.kvtml")
    status = page_state(browser)["status"]
    if status != f"Uvožena je datoteka fruits.kvtml: {len(words)} besed " \
                 "za igro. Velja od naslednje igre.":
        fail(f"the import of fruits.kvtml said {status!r}")
    want = "".join(word + "\r\n" for word in words).encode("utf-8")
    got = stored_word_file(browser, downloads, ENGINE)
    if got != want:
        fail(f"fruits.kvtml was imported as {got!r}, not {want!r}")
    browser.script("document.getElementById('status').textContent = ''")
    browser.upload("import-file", WORK / "laughs.kvtml")
    browser.wait_until("return document.getElementById('status')"
                       ".textContent !== ''", "the import of laughs.kvtml")
    status = page_state(browser)["status"]
    if "ni seznam besed .kvtml" not in status or \
            stored_word_file(browser, downloads, ENGINE) != want:
        fail(f"the import of a billion laughs said {status!r}")
    say(f"Uvozi BESEDE.TXT takes fruits.kvtml ({len(words)} words) and "
        "refuses a billion laughs")


def check_damaged(browser, page, link):
    browser.new_tab(f"{page}#seznam={link.split('#seznam=')[1][:-1]}")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt of the damaged link")
    state = page_state(browser)
    if state["note"] is None or "poškodovana" not in state["note"] or \
            state["list"] is not None or state["hash"] != "":
        fail(f"the damaged link is not told: {state}")
    start_game(browser)
    browser.wait_until("return window.pelomir.said().some((s) => "
                       "/^Nova beseda, (4|štiri) črke/.test(s.sentence))",
                       "the ordinary game's round on MIZA")
    say(f"a damaged link says {state['note']!r}; an ordinary game starts")


def check_phone(browser, page, link, screenshots):
    """The list's link opened in a phone's page (it comes to the page
    already open, by its fragment alone), and a round of it."""
    from web_touch import PHONE, Device
    browser.new_tab(page)
    device = Device(browser)
    device.become(PHONE, True)
    try:
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt')"
                           ".hidden", "the start prompt on the phone")
        browser.open(link)
        browser.wait_until("return ClassList.current() !== null",
                           "the list on the phone")
        start_game(browser)
        browser.wait_until("return window.pelomir.said().some((s) => "
                           "s.sentence.startsWith('Nova beseda'))",
                           "the list's round on the phone")
        device.tap_key("k")
        time.sleep(2 * LETTER)
        browser.screenshot(screenshots / "class_game_phone.png")
        status = page_state(browser)["status"]
        if not status.startswith(f"Seznam: {TITLE}"):
            fail(f"on the phone the status line says {status!r}")
        say("a list game on a phone, its title on the status line")
    finally:
        device.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
        device.cdp("Emulation.clearDeviceMetricsOverride", {})


def main(argv):
    engine = "chromium"
    if len(argv) > 2 and argv[1] == "--engine":
        engine = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) != 4 or engine not in ENGINES:
        print(__doc__, file=sys.stderr)
        return 2
    global WORK, ENGINE
    ENGINE = engine
    site_dir, work = Path(argv[1]), Path(argv[3])
    WORK = work
    if shutil.which("zbarimg") is None:
        print("FAIL: zbarimg is missing (apt-get install zbar-tools)",
              file=sys.stderr)
        return 1
    if not FRUITS.exists():
        print(f"FAIL: {FRUITS} is missing (apt-get install "
              "kdeedu-kvtml-data)", file=sys.stderr)
        return 1
    (work / "kozolec.txt").write_bytes(b"kozolec\r\n\xe7ibra\r\n")
    laughs = '<?xml version="1.0"?><!DOCTYPE kvtml [<!ENTITY l0 "ha">' + \
        "".join(f'<!ENTITY l{i} "' + f"&l{i - 1};" * 10 + '">'
                for i in range(1, 12)) + \
        ']><kvtml><entries><entry><translation id="0"><text>&l11;</text>' \
        '</translation></entry></entries></kvtml>'
    (work / "laughs.kvtml").write_text(laughs, encoding="utf-8")
    with open(work / "huge.kvtml", "wb") as huge:
        huge.truncate(3 * 1024 * 1024)
    screenshots = Path(os.environ.get("SCREENSHOTS", work / "screenshots"))
    screenshots.mkdir(parents=True, exist_ok=True)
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
        browser.upload("import-file", one_word)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')",
                           "the import")
        link = check_dialog(browser, page, screenshots)
        check_damaged(browser, page, link)
        check_list_game(browser, link, screenshots)
        check_saving(browser, downloads)
        check_kvtml_import(browser, downloads)
        if engine == "chromium":
            check_phone(browser, page, link, screenshots)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        site.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
