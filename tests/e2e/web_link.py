# SPDX-License-Identifier: GPL-2.0-or-later
"""A word for a friend on the web page, in a browser (headless Chromium,
or with --engine headless Firefox or WebKitGTK), served from 127.0.0.1
with a one-word file imported:

- the "Pošlji besedo" dialog: the game's reasons for the words it
  refuses, keys that stay in the dialog (Esc closes it and goes no
  further), the focus kept inside, the link with the game's code,
  "Kopiraj povezavo" (and its fallback when the clipboard is refused)
  and "Deli" where the browser can share;
- the link in a fresh tab: the fragment gone from the address, the first
  round's screen as pelomir-replay --word shows it, pixel for pixel, won
  by typing its letters; "Nova igra" then an ordinary game, and the
  stored word file unchanged;
- damaged links (cut, changed, lengthened, an old code without its
  check, a word the game refuses): the Slovene message and an ordinary
  game;
- in Chromium, the dialog on a phone typed into by the on-screen keys.

Usage: web_link.py [--engine chromium|firefox|webkit] SITE_DIR PELOMIR_REPLAY
                   WORK_DIR
SCREENSHOTS=dir keeps the screenshots there (else WORK_DIR/screenshots).
"""

import base64
import json
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_engine import (ENGINES, TestFailure, open_browser,  # noqa: E402
                        report_failure)
from web_page import (CYCLE, ESC_BLOCK, LETTER, ONE_WORD,  # noqa: E402
                      QUESTION_MARK, TIPKA_BLOCKS, expect_picture,
                      start_game, stored_word_file)
from web_site import Site  # noqa: E402

# The word as a friend types it, and the letters that win it: the four
# first ones no vowels, as the game asks of a word this long.
TYPED_WORD = "živa ščuka"
WORD = "ŽIVA ŠČUKA"
LETTER_CODE_WORD = "zIVA scUKA"
WINNING_KEYS = ["ž", "v", "š", "č", "k", "i", "a", "u"]
ONE_WORD_FIRST = "MIZA"


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def check_byte(data):
    """CRC-8 of the bytes: polynomial 0x07, initial value 0."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else \
                (crc << 1) & 0xFF
    return crc


def blurred_base64url(data):
    blurred = bytes(byte ^ 0x5A for byte in data)
    return base64.urlsafe_b64encode(blurred).decode("ascii").rstrip("=")


def link_code(text):
    """The code of a text's UTF-8 bytes: the bytes and their check byte,
    each XORed with 0x5A, base64url without padding (written out here
    apart from the game's own)."""
    data = text.encode("utf-8")
    return blurred_base64url(data + bytes([check_byte(data)]))


def changed_character(code, at):
    other = "B" if code[at] == "A" else "A"
    return code[:at] + other + code[at + 1:]


# The dialog's refusals: what is typed, and what its reason must say.
REFUSED_WORDS = [
    ("ab", "vsaj 3 znake"),
    ("mi5a", "le črke"),
    ("a+b", "le črke"),
    ("a" * 40, "največ 39 znakov"),
    ("   ", "vsaj ena črka"),
]
# Damaged links: the fragment, and what the page must say of it. A code
# that fails its check (cut, changed, lengthened, or an old one made
# without a check) says only that the link is damaged.
DAMAGED = "Povezava je poškodovana; začne se običajna igra."
DAMAGED_LINKS = [
    ("beseda=" + "!" * 8, DAMAGED),
    ("beseda=" + link_code("AB"), "vsaj 3 znake"),
    ("beseda=" + link_code("MI5A"), "le črke"),
    ("beseda=" + link_code("A" * 40), "največ 39 znakov"),
    ("beseda=" + link_code(WORD)[:-1], DAMAGED),
    ("beseda=" + link_code(WORD)[:-2], DAMAGED),
    ("beseda=" + changed_character(link_code(WORD), 3), DAMAGED),
    ("beseda=" + link_code(WORD) + "A", DAMAGED),
    ("beseda=" + blurred_base64url(WORD.encode("utf-8")), DAMAGED),
]


def run_replay(replay, directory, name, word, keys, masks_at_end):
    """A replay on the one-word file: a shot after start, the keys a
    second apart, a shot after them; the shots and the report."""
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "BESEDE.TXT").write_bytes(ONE_WORD)
    lines = ["wait 1", f"shot {directory}/{name}_start.png"]
    for key in keys:
        lines += [f"key {key}", f"wait {LETTER}"]
    lines.append(f"shot {directory}/{name}_end.png")
    script = directory / "script.txt"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    command = [str(replay), "--dir", str(directory)]
    if word is not None:
        command += ["--word", word]
    done = subprocess.run(command + [str(script)], capture_output=True,
                          timeout=60)
    if done.returncode != 0:
        fail(f"the replay failed: {done.stderr.decode(errors='replace')}")
    if (directory / "BESEDE.TXT").read_bytes() != ONE_WORD:
        fail("the replay wrote to the word file")
    report = json.loads(done.stdout)
    return ((directory / f"{name}_start.png", [QUESTION_MARK]),
            (directory / f"{name}_end.png", masks_at_end), report)


def dialog_state(browser):
    return browser.script("""
        const get = (id) => document.getElementById(id);
        return {open: get('send-word').open,
                value: get('send-word-text').value,
                reason: get('send-word-reason').textContent,
                refusal: get('send-word-reason').classList.contains('bad'),
                link: get('send-word-result').hidden ? null :
                      get('send-word-link').value,
                share: !get('send-word-share').hidden,
                focus: document.activeElement ? document.activeElement.id
                                              : null,
                inDialog: get('send-word').contains(document.activeElement),
                inputmode: get('send-word-text').getAttribute('inputmode'),
                prompt: !get('prompt').hidden};""")


def type_keys(browser, text):
    for character in text:
        browser.key(character)


def check_dialog(browser, page):
    """Refusals, keys kept from the game, the focus kept inside, the link,
    copy and share; returns the link."""
    browser.click("send")
    browser.wait_until("return document.getElementById('send-word').open",
                       "the dialog to open")
    state = dialog_state(browser)
    if state["focus"] != "send-word-text":
        fail(f"the dialog opened with the focus on {state['focus']!r}")

    # Typed keys go into the field, not to the game: the start prompt
    # stays, though any of them would start a game.
    type_keys(browser, "ab")
    browser.key("Enter")
    state = dialog_state(browser)
    if state["value"] != "ab" or not state["prompt"]:
        fail(f"the keys did not stay in the dialog: {state}")
    if "vsaj 3 znake" not in state["reason"] or state["link"] is not None:
        fail(f"a word of two letters was not refused: {state}")
    for text, reason in REFUSED_WORDS:
        browser.script("""
            const field = document.getElementById('send-word-text');
            field.value = arguments[0];
            field.dispatchEvent(new Event('input', {bubbles: true}));""", text)
        browser.click("send-word-make")
        state = dialog_state(browser)
        if reason not in state["reason"] or state["link"] is not None or \
                not state["refusal"]:
            fail(f"{text!r} was not refused with {reason!r}: {state}")
    say(f"the dialog refuses {len(REFUSED_WORDS) + 1} words, each with "
        "its reason in Slovene")

    # Tab goes round the dialog and never leaves it.
    for _ in range(6):
        browser.key("Tab")
        state = dialog_state(browser)
        if not state["inDialog"]:
            fail(f"Tab took the focus out of the dialog to {state['focus']}")

    browser.script("const field = document.getElementById('send-word-text');"
                   "field.value = ''; field.focus();")
    type_keys(browser, TYPED_WORD)
    browser.key("Enter")
    state = dialog_state(browser)
    want = f"{page}#beseda={link_code(WORD)}"
    if state["link"] != want or state["refusal"]:
        fail(f"the dialog made the link {state['link']!r}, not {want!r}: "
             f"{state}")
    can_share = browser.script("return typeof navigator.share === "
                               "'function'")
    if state["share"] != can_share:
        fail(f"Deli is {'shown' if state['share'] else 'hidden'} where "
             f"navigator.share is {'' if can_share else 'not '}there")
    say(f"the dialog made {want}")

    # Copy: the link to the clipboard, or the link selected for the
    # player when the browser refuses.
    browser.script("""
        window.copied = null;
        navigator.clipboard.writeText = (text) => {
          window.copied = text;
          return Promise.resolve();
        };""")
    browser.click("send-word-copy")
    browser.wait_until("return window.copied !== null", "the copy")
    state = dialog_state(browser)
    if browser.script("return window.copied") != want or \
            state["reason"] != "Povezava je kopirana.":
        fail(f"the copy gave {browser.script('return window.copied')!r}: "
             f"{state}")
    browser.script("""
        navigator.clipboard.writeText = () => Promise.reject(
            new DOMException('refused', 'NotAllowedError'));""")
    browser.click("send-word-copy")
    browser.wait_until("return document.getElementById('send-word-reason')"
                       ".textContent.includes('ne dovoli kopiranja')",
                       "the message of a refused copy")
    selected = browser.script("""
        const field = document.getElementById('send-word-link');
        return document.activeElement === field &&
               field.selectionStart === 0 &&
               field.selectionEnd === field.value.length;""")
    if not selected:
        fail("after a refused copy the link is not selected")
    say("Kopiraj povezavo: copies the link; refused, selects it and says so")

    # Where the browser can share, Deli hands the link over.
    browser.script("""
        window.shared = null;
        navigator.share = (data) => {
          window.shared = data;
          return Promise.resolve();
        };
        const field = document.getElementById('send-word-text');
        field.dispatchEvent(new Event('input', {bubbles: true}));""")
    browser.click("send-word-make")
    if not dialog_state(browser)["share"]:
        fail("Deli is not shown where navigator.share is")
    browser.click("send-word-share")
    browser.wait_until("return window.shared !== null", "the share")
    if browser.script("return window.shared.url") != want:
        fail(f"Deli handed over {browser.script('return window.shared')}")
    say("Deli hands the link to navigator.share")

    # Esc closes the dialog and does not reach the game.
    browser.script("document.getElementById('send-word-text').focus()")
    browser.key("Esc")
    state = dialog_state(browser)
    if state["open"] or not state["prompt"]:
        fail(f"Esc did not close the dialog alone: {state}")
    if state["inDialog"] or state["focus"] == "send":
        fail(f"after a click and Esc the focus is on {state['focus']!r}")
    say("Esc closes the dialog; the game's start prompt is still there")
    return want


def check_link_game(browser, link, link_shots, plain_shot, downloads,
                    engine):
    """The link in a fresh tab: the fragment gone, the first round the
    replay's with --word, the dialog over a running game, the win; then
    an ordinary game and the word file as it was."""
    browser.new_tab(link)
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt of the link")
    seen = browser.script("return {href: location.href, hash: location.hash,"
                          " note: document.getElementById('link-word')"
                          ".hidden ? null : document.getElementById("
                          "'link-word').textContent};")
    if seen["hash"] != "" or "#" in seen["href"] or "beseda" in seen["href"]:
        fail(f"the fragment stayed in the address: {seen['href']}")
    if seen["note"] is None or "Poslana beseda" not in seen["note"]:
        fail(f"the page does not say a word is waiting: {seen['note']!r}")
    say(f"the link's fragment is gone ({seen['href']}); the page says: "
        f"{seen['note']}")
    start_game(browser)
    time.sleep(1)
    start_shot, end_shot = link_shots
    expect_picture(browser, *start_shot)
    if not browser.script("return document.getElementById('link-word')"
                          ".hidden"):
        fail("the link's note stayed after the start")
    browser.screenshot(SCREENSHOTS / "link_first_round.png")

    # The dialog over the running round: a vowel (a refused one, a
    # mistake) and Esc (the end of the game) stay in it.
    browser.click("send")
    browser.key("e")
    browser.key("Esc")
    time.sleep(LETTER)
    if dialog_state(browser)["open"]:
        fail("Esc did not close the dialog over the game")
    expect_picture(browser, *start_shot)
    say("over a running round the dialog's keys never reach the game")

    for key in WINNING_KEYS:
        browser.key(key)
        time.sleep(LETTER)
    expect_picture(browser, *end_shot)
    say(f"the link's word {WORD} won by typing its letters")

    browser.key("Esc")
    time.sleep(CYCLE)
    browser.key("x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button")
    browser.click("new-game")
    time.sleep(1.2)
    expect_picture(browser, *plain_shot)
    say("Nova igra after the link's game: an ordinary game")

    browser.script("location.reload()")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt after a reload")
    if not browser.script("return document.getElementById('link-word')"
                          ".hidden"):
        fail("a reload after the link still brings its word")
    got = stored_word_file(browser, downloads, engine)
    if got != ONE_WORD:
        fail(f"after the link's game the word file holds {got!r}")
    say(f"the stored word file is unchanged: {got!r}")


def check_damaged_links(browser, page, plain_shot):
    for number, (fragment, reason) in enumerate(DAMAGED_LINKS):
        browser.new_tab(f"{page}#{fragment}")
        browser.wait_until("return !document.getElementById('prompt')"
                           ".hidden", f"the start prompt of #{fragment}")
        seen = browser.script("return {hash: location.hash, note: document"
                              ".getElementById('link-word').textContent, "
                              "shown: !document.getElementById('link-word')"
                              ".hidden};")
        if seen["hash"] != "":
            fail(f"the damaged fragment #{fragment} stayed")
        if not seen["shown"] or \
                not seen["note"].startswith("Povezava je poškodovana") or \
                reason not in seen["note"]:
            fail(f"#{fragment} said {seen['note']!r}, not {reason!r}")
        if number == 0:
            start_game(browser)
            time.sleep(1)
            expect_picture(browser, *plain_shot)
    say(f"{len(DAMAGED_LINKS)} damaged links each say why and play an "
        "ordinary game")


def check_phone(browser, page):
    """The dialog on a phone, from the folded menu, typed into by the
    page's own keys (no system keyboard)."""
    from web_touch import PHONE, Device
    device = Device(browser)
    device.become(PHONE, True)
    try:
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt')"
                           ".hidden", "the start prompt on the phone")
        if browser.script("return document.getElementById('bar')"
                          ".classList.contains('folded')"):
            device.tap("#menu")
            browser.wait_until("return document.getElementById('bar')"
                               ".classList.contains('open')", "the menu")
        device.tap("#send")
        browser.wait_until("return document.getElementById('send-word').open",
                           "the dialog on the phone")
        if dialog_state(browser)["inputmode"] != "none":
            fail("with the on-screen keys the field still calls the "
                 "system keyboard")
        for key in ["ž", "i", "v", "a", "x", "Backspace", " ", "š", "č", "u",
                    "k", "a"]:
            device.tap_key(key)
        state = dialog_state(browser)
        if state["value"] != TYPED_WORD or not state["prompt"]:
            fail(f"the on-screen keys typed {state['value']!r} into the "
                 f"dialog, or reached the game: {state}")
        device.tap_key("Enter")
        state = dialog_state(browser)
        if state["link"] != f"{page}#beseda={link_code(WORD)}":
            fail(f"the on-screen Vnos made {state['link']!r}")
        box = browser.script("""
            const r = document.getElementById('send-word')
                .getBoundingClientRect();
            const k = document.getElementById('keyboard')
                .getBoundingClientRect();
            return {dialog: [r.left, r.top, r.right, r.bottom],
                    keys: [k.left, k.top, k.right, k.bottom]};""")
        dialog, keys = box["dialog"], box["keys"]
        if dialog[0] < 0 or dialog[2] > PHONE["width"] or \
                dialog[3] > keys[1] + 0.5:
            fail(f"the dialog {dialog} covers the keys {keys} or leaves the "
                 "screen")
        browser.screenshot(SCREENSHOTS / "link_dialog_phone.png")
        device.tap_key("Escape")
        state = dialog_state(browser)
        if state["open"] or not state["prompt"]:
            fail(f"the on-screen Konec did not close the dialog alone: "
                 f"{state}")
        say("on a phone the on-screen keys type into the dialog, which "
            "leaves them in sight")
    finally:
        device.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
        device.cdp("Emulation.clearDeviceMetricsOverride", {})


SCREENSHOTS = Path(".")


def main(argv):
    global SCREENSHOTS
    engine = "chromium"
    if len(argv) > 2 and argv[1] == "--engine":
        engine = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) != 4 or engine not in ENGINES:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, replay, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    SCREENSHOTS = Path(os.environ.get("SCREENSHOTS", work / "screenshots"))
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)

    start, won, report = run_replay(replay, work / "link", "link", WORD,
                                    WINNING_KEYS, [ESC_BLOCK, TIPKA_BLOCKS])
    first = report["rounds"][0]
    if (first["word"], first["outcome"], first["mistakes"]) != \
            (LETTER_CODE_WORD, "won", 0):
        fail(f"the replay with --word played {first}")
    plain, _, plain_report = run_replay(replay, work / "plain", "plain", None,
                                        [], [QUESTION_MARK])
    if plain_report["rounds"][0]["word"] != ONE_WORD_FIRST:
        fail(f"the ordinary replay played {plain_report['rounds'][0]}")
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
        link = check_dialog(browser, page)
        check_link_game(browser, link, (start, won), plain, downloads,
                        engine)
        check_damaged_links(browser, page, plain)
        if engine == "chromium":
            check_phone(browser, page)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        site.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
