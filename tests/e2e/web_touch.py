# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page on phones and tablets in headless Chromium, through the
DevTools protocol's device emulation and touch events: the layout on a
phone (390x844 at 3 device pixels a CSS pixel), a tablet (768x1024) and a
phone on its side (844x390), and a desktop window of 800x457 whose every
control stays clickable; a game played by taps alone on the on-screen
keyboard, its canvas held against the replay tool's shots after the same
keys and its notes against the replay's tones; and the page served under
a strict Content-Security-Policy header, with the Slovene message of a
page that cannot start (the wasm refused, not downloaded, no WebAssembly).

Usage: web_touch.py SITE_DIR PELOMIR_REPLAY WORK_DIR
"""

import functools
import http.server
import os
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_browser import Browser, TestFailure  # noqa: E402
from web_engine import report_failure  # noqa: E402
from web_page import (ONE_WORD, PLAN, expect_notes,  # noqa: E402
                      expect_picture, run_replay)

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3,
         "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
TABLET = {"width": 768, "height": 1024, "deviceScaleFactor": 2,
          "mobile": True,
          "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3,
             "mobile": True,
             "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
DESKTOP = {"width": 800, "height": 457, "deviceScaleFactor": 1,
           "mobile": False}
STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
NO_WASM_POLICY = "default-src 'self'; script-src 'self'"

# The replay's key names as the on-screen keys' physical keys.
SCREEN_KEY = {"F2": "F2", "Enter": "Enter", "Esc": "Escape",
              "Backspace": "Backspace"}
# The keys' accessible names: their letters, or their words.
KEY_NAMES = list("QWERTZUIOPŠASDFGHJKLČŽYXCVBNM") + [
    "Lastna beseda", "Preslednica", "⌫ Vračalka", "Vnos", "Konec"]

# Every part the page shows, and which of them are the bar's controls.
PARTS = """
const box = (node) => {
  const r = node.getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height,
          id: node.id || node.dataset.key || node.textContent};
};
const visible = (node) => !node.hidden && node.offsetParent !== null;
const keyboard = document.getElementById('keyboard');
return {
  viewport: {width: innerWidth, height: innerHeight},
  canvas: box(document.getElementById('screen')),
  keyboard: visible(keyboard) ? box(keyboard) : null,
  keys: visible(keyboard) ?
      Array.from(keyboard.querySelectorAll('button')).map(box) : [],
  bar: box(document.getElementById('bar')),
  folded: document.getElementById('bar').classList.contains('folded'),
  controls: Array.from(document.querySelectorAll('#bar button'))
      .filter(visible).map(box),
  layout: pelomir.layout(),
};
"""

HIT = """
const [x, y, id] = arguments;
const hit = document.elementFromPoint(x, y);
return hit !== null && (hit.id === id || hit.dataset.key === id);
"""

VIOLATIONS = """
window.pelomirViolations = [];
document.addEventListener('securitypolicyviolation', (event) => {
  window.pelomirViolations.push(event.violatedDirective + ' ' +
                                event.blockedURI);
});
"""


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


class Host:
    """The site on 127.0.0.1 as a host would serve it: with a policy in a
    header, without some of its files, or holding the wasm back until
    told."""

    def __init__(self, directory, policy=None, missing=(), hold=None):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def end_headers(self):
                if policy is not None:
                    self.send_header("Content-Security-Policy", policy)
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def do_GET(self):
                name = self.path.split("?")[0].lstrip("/")
                if name in missing:
                    self.send_error(404)
                    return
                if hold is not None and name == "pelomir.wasm":
                    hold.wait(30)
                super().do_GET()

        handler = functools.partial(Handler, directory=str(directory))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever,
                         daemon=True).start()
        self.page = f"http://127.0.0.1:{self.server.server_port}/index.html"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Device:
    """A browser emulating one device after another."""

    def __init__(self, browser):
        self.browser = browser
        self.cdp = browser.driver.execute_cdp_cmd

    def become(self, metrics, touch):
        self.cdp("Emulation.setDeviceMetricsOverride", metrics)
        self.cdp("Emulation.setTouchEmulationEnabled",
                 {"enabled": touch, "maxTouchPoints": 5 if touch else 1})

    def touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y}]
        self.cdp("Input.dispatchTouchEvent",
                 {"type": kind, "touchPoints": points})

    def tap_at(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd")

    def centre(self, selector):
        box = self.browser.script(
            "const n = document.querySelector(arguments[0]);"
            "if (!n) return null;"
            "const r = n.getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        if box is None:
            fail(f"no {selector} on the page")
        return box

    def tap(self, selector):
        x, y = self.centre(selector)
        self.tap_at(x, y)

    def tap_key(self, key):
        """A tap on the on-screen key that stands for the physical `key`."""
        self.tap(f'#keyboard button[data-key="{key}"]')

    def parts(self):
        return self.browser.script(PARTS)


def inside(a, b):
    return a["left"] >= b["left"] - 0.5 and a["top"] >= b["top"] - 0.5 and \
        a["left"] + a["width"] <= b["left"] + b["width"] + 0.5 and \
        a["top"] + a["height"] <= b["top"] + b["height"] + 0.5


def overlap(a, b):
    return a["left"] + a["width"] > b["left"] + 0.5 and \
        b["left"] + b["width"] > a["left"] + 0.5 and \
        a["top"] + a["height"] > b["top"] + 0.5 and \
        b["top"] + b["height"] > a["top"] + 0.5


def wait_for_prompt(browser):
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")


def check_reachable(device, parts, what):
    """Every control of the bar, opened from its menu when folded, lies in
    the viewport and is what a finger or a click at its centre meets."""
    controls = parts["controls"]
    if parts["folded"]:
        device.tap("#menu")
        device.browser.wait_until(
            "return document.getElementById('bar').classList.contains('open')",
            f"the menu to open on the {what}")
        controls = device.parts()["controls"]
        # The menu opens at its button: above it, from its left edge.
        menu, column = device.browser.script(
            "return ['menu', 'controls'].map((id) => document"
            ".getElementById(id).getBoundingClientRect().toJSON())")
        if abs(column["left"] - menu["left"]) > 1 or \
                column["bottom"] > menu["top"] + 1:
            fail(f"on the {what} the menu opens at {column}, its button "
                 f"is at {menu}")
    ids = [c["id"] for c in controls]
    for wanted in ["keys", "sound", "fullscreen", "import", "export"]:
        if wanted not in ids:
            fail(f"on the {what} the control {wanted} cannot be reached: "
                 f"{ids}")
    viewport = {"left": 0, "top": 0, **parts["viewport"]}
    for control in controls:
        if not inside(control, viewport):
            fail(f"on the {what} {control['id']} is outside the viewport: "
                 f"{control}")
        x = control["left"] + control["width"] / 2
        y = control["top"] + control["height"] / 2
        if not device.browser.script(HIT, x, y, control["id"]):
            fail(f"on the {what} {control['id']} is covered at {x},{y}")
    if parts["folded"]:
        device.tap("#menu")
        device.browser.wait_until(
            "return !document.getElementById('bar').classList.contains("
            "'open')", f"the menu to close on the {what}")
    return controls


def check_layout(device, metrics, what, shots, least_key_width, beside):
    """The canvas, the keyboard and the bar in the viewport, apart; the
    keys a finger's size."""
    parts = device.parts()
    viewport = {"left": 0, "top": 0, **parts["viewport"]}
    if (viewport["width"], viewport["height"]) != (metrics["width"],
                                                   metrics["height"]):
        fail(f"the {what}'s viewport is {viewport}")
    if parts["keyboard"] is None:
        fail(f"no keyboard on the {what}, where the pointer is coarse")
    for name in ["canvas", "keyboard", "bar"]:
        if not inside(parts[name], viewport):
            fail(f"on the {what} the {name} leaves the viewport: "
                 f"{parts[name]}")
    for a, b in [("canvas", "keyboard"), ("canvas", "bar"),
                 ("keyboard", "bar")]:
        if overlap(parts[a], parts[b]):
            fail(f"on the {what} the {a} and the {b} overlap: {parts[a]} "
                 f"{parts[b]}")
    if parts["layout"]["keyboardBeside"] != beside:
        fail(f"on the {what} the keyboard is not "
             f"{'beside' if beside else 'below'} the picture")
    narrowest = min(k["width"] for k in parts["keys"])
    lowest = min(k["height"] for k in parts["keys"])
    if lowest < 44 or narrowest < least_key_width:
        fail(f"on the {what} a key is {narrowest:.1f}x{lowest:.1f} CSS px")
    for key in parts["keys"]:
        if not inside(key, parts["keyboard"]):
            fail(f"on the {what} the key {key['id']} leaves the keyboard")
    controls = check_reachable(device, parts, what)
    device.browser.screenshot(shots / f"{what.replace(' ', '_')}.png")
    say(f"{what}: canvas {parts['canvas']['width']:.1f}x"
        f"{parts['canvas']['height']:.1f}, keys {narrowest:.1f}x"
        f"{lowest:.1f} {'beside' if beside else 'below'} it, "
        f"{len(controls)} controls reachable")


def check_keys_themselves(device):
    """Real buttons named by their letters; no zoom or delay on a tap, no
    selection or menu on a long press, a pressed look while touched."""
    browser = device.browser
    tree = device.cdp("Accessibility.getFullAXTree", {})
    names = [n.get("name", {}).get("value") for n in tree["nodes"]
             if n.get("role", {}).get("value") == "button" and
             not n.get("ignored")]
    keys = [n for n in names if n in KEY_NAMES]
    if sorted(keys) != sorted(KEY_NAMES):
        fail(f"the keys' accessible names are {keys}")
    style = browser.script("""
        const key = document.querySelector('#keyboard button[data-key="q"]');
        const s = getComputedStyle(key);
        const menu = new MouseEvent('contextmenu', {bubbles: true,
                                                    cancelable: true});
        key.dispatchEvent(menu);
        return {tag: key.tagName, type: key.type, touch: s.touchAction,
                select: s.userSelect || s.webkitUserSelect,
                menu: menu.defaultPrevented,
                background: s.backgroundColor};""")
    if style["tag"] != "BUTTON" or style["touch"] != "manipulation" or \
            style["select"] != "none" or not style["menu"]:
        fail(f"a key is not a finger's button: {style}")
    x, y = device.centre('#keyboard button[data-key="q"]')
    device.touch("touchStart", x, y)
    pressed = browser.script(
        "return getComputedStyle(document.querySelector("
        "'#keyboard button[data-key=\"q\"]')).backgroundColor")
    device.touch("touchCancel")
    released = browser.script(
        "return getComputedStyle(document.querySelector("
        "'#keyboard button[data-key=\"q\"]')).backgroundColor")
    if pressed == style["background"] or released != style["background"]:
        fail(f"no pressed look: {style['background']} pressed {pressed}, "
             f"released {released}")
    # A finger leaves no hover behind: the key last tapped looks as one
    # never touched.
    device.tap_key("w")
    borders = browser.script(
        "return ['w', 'e'].map((k) => getComputedStyle(document.querySelector("
        "'#keyboard button[data-key=\"' + k + '\"]')).borderColor)")
    if borders[0] != borders[1]:
        fail(f"the tapped key keeps a hover look: {borders}")
    say(f"keys: {len(keys)} buttons named by their letters, "
        f"touch-action manipulation, no selection or menu, pressed "
        f"{pressed} against {released}")


def play_by_taps(device, shots, report, pictures):
    """The window test's game by taps alone, from the start prompt to the
    statistics, then "Nova igra"."""
    browser = device.browser
    if browser.script("return pelomir.audioState()") != "none":
        fail("the sound started before the first tap")
    device.tap("#prompt")
    browser.wait_until("return document.getElementById('prompt').hidden",
                       "the prompt to go after a tap")
    state = browser.script("return pelomir.audioState()")
    if state == "none":
        fail("the first tap did not start the sound")
    time.sleep(1)
    for kind, a, b in PLAN:
        if kind == "key":
            device.tap_key(SCREEN_KEY.get(a, a.lower()))
            time.sleep(b)
        else:
            expect_picture(browser, shots / f"{a}.png", b)
            if a == "six_mistakes":
                browser.screenshot(pictures / "phone_playing.png")
    expect_notes(browser.script("return pelomir.notes()"), report["tones"])
    device.tap_key("x")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the Nova igra button after the statistics")
    # Between games a key does nothing, as a physical one: the keys' own
    # looks can be tried here.
    check_keys_themselves(device)
    if browser.script("return document.getElementById('new-game').hidden"):
        fail("a key pressed between games started one")
    device.tap("#new-game")
    browser.wait_until("return document.getElementById('new-game').hidden "
                       "&& pelomir.notes().length > 0",
                       "a new game after a tap on Nova igra")
    active = browser.script(
        "const a = document.activeElement;"
        "return [a.tagName, a.isContentEditable, a.id];")
    if active[0] in ("INPUT", "TEXTAREA", "SELECT") or active[1]:
        fail(f"an editable element has the focus: {active}")
    say(f"a game by taps matches the replay's shots and tones; the sound "
        f"started on the first tap ({state}); Nova igra by tap; the focus "
        f"on {active[0]}, nothing editable")


def check_rotation(device):
    """Turning the phone lays the page out again at once."""
    device.become(LANDSCAPE, True)
    device.browser.wait_until(
        "const l = pelomir.layout(); return l && l.keyboardBeside && "
        "innerWidth === 844", "the layout on its side after turning",
        seconds=10)
    device.become(PHONE, True)
    device.browser.wait_until(
        "const l = pelomir.layout(); return l && !l.keyboardBeside && "
        "innerWidth === 390", "the layout upright after turning back",
        seconds=10)
    say("turning the phone lays the page out again at once")


def low_window(width, height):
    return {"width": width, "height": height, "deviceScaleFactor": 1,
            "mobile": False}


LOW_PHONE = {"width": 640, "height": 360, "deviceScaleFactor": 2,
             "mobile": True,
             "screenOrientation": {"type": "landscapePrimary", "angle": 90}}


def check_bar_folds(device, page, shots):
    """The bar's buttons on two lines where that bar takes at most a fifth
    of the page's height, folded into its "⋯" menu on a lower page, and
    every control reachable either way."""
    browser = device.browser
    for metrics, touch, folded in [
            (low_window(600, 400), False, False),
            (low_window(600, 370), False, True),
            (LOW_PHONE, True, True)]:
        what = (f"{metrics['width']}x{metrics['height']} "
                f"{'phone' if touch else 'window'}")
        device.become(metrics, touch)
        browser.open(page)
        wait_for_prompt(browser)
        parts = device.parts()
        kind = browser.script(
            "return document.getElementById('bar').className")
        if parts["folded"] != folded or (not folded and "wrapped" not in kind):
            fail(f"on the {what} the bar is {kind!r} ({parts['bar']['height']}"
                 f" px high), not {'folded' if folded else 'on two lines'}")
        controls = check_reachable(device, parts, what)
        if folded:
            browser.screenshot(shots / f"folded_{metrics['height']}.png")
        say(f"{what}: the bar {'folded into its menu' if folded else 'on two lines'}"
            f" ({parts['bar']['height']:.0f} px), {len(controls)} controls "
            f"reachable")


def check_desktop(device, page, shots):
    """800x457 with a mouse: no keyboard at first, every control and the
    whole canvas in sight; "Tipkovnica" shows it and is remembered."""
    browser = device.browser
    device.become(DESKTOP, False)
    browser.script("localStorage.removeItem('pelomir.keyboard')")
    browser.open(page)
    wait_for_prompt(browser)
    parts = device.parts()
    if parts["keyboard"] is not None:
        fail("a desktop shows the on-screen keyboard at first")
    viewport = {"left": 0, "top": 0, **parts["viewport"]}
    if parts["folded"]:
        fail("at 800x457 the bar's buttons are folded into its menu")
    if not inside(parts["canvas"], viewport) or \
            overlap(parts["canvas"], parts["bar"]):
        fail(f"at 800x457 the canvas is {parts['canvas']}, the bar "
             f"{parts['bar']}")
    controls = check_reachable(device, parts, "desktop window")
    browser.screenshot(shots / "desktop.png")
    browser.click("keys")
    browser.wait_until("return pelomir.layout().keyboardShown",
                       "the keyboard after Tipkovnica")
    browser.open(page)
    wait_for_prompt(browser)
    shown = device.parts()
    if shown["keyboard"] is None or \
            browser.script("return localStorage.getItem('pelomir.keyboard')"
                           ) != "on":
        fail("the keyboard switched on was not remembered")
    if overlap(shown["canvas"], shown["keyboard"]) or \
            not inside(shown["keyboard"], viewport):
        fail(f"at 800x457 the keyboard is {shown['keyboard']}")
    browser.screenshot(shots / "desktop_keyboard.png")
    browser.click("keys")
    browser.wait_until("return !pelomir.layout().keyboardShown",
                       "the keyboard to go after Tipkovnica")
    say(f"desktop 800x457: canvas {parts['canvas']['width']:.0f}x"
        f"{parts['canvas']['height']:.0f} at the top "
        f"{parts['canvas']['top']:.0f}, {len(controls)} controls clickable, "
        "the keyboard by Tipkovnica, remembered")


def error_text(browser):
    browser.wait_until("return !document.getElementById('error').hidden",
                       "a message that the game cannot start")
    return browser.script(
        "return document.getElementById('error').textContent")


def check_policy(device, site_dir, work):
    """Under the strict policy sent by the host the game plays; with a
    policy that refuses the wasm, a missing wasm or no WebAssembly the
    page says so; a resize before the module is ready throws nothing."""
    browser = device.browser
    watch = device.cdp("Page.addScriptToEvaluateOnNewDocument",
                       {"source": VIOLATIONS})
    device.become(PHONE, True)
    host = Host(site_dir, policy=STRICT)
    try:
        browser.open(host.page)
        wait_for_prompt(browser)
        device.tap("#prompt")
        time.sleep(1.2)
        device.tap_key("n")
        browser.wait_until("return pelomir.notes().length > 1",
                           "a letter's note under the strict policy")
        if not any(browser.canvas_indices()):
            fail("under the strict policy the canvas stays black")
        violations = browser.script("return window.pelomirViolations")
        if violations:
            fail(f"the page breaks its policy: {violations}")
    finally:
        host.close()
    say(f"served with the header {STRICT!r}: plays, no violation")

    for policy, missing, no_wasm, starts in [
            (NO_WASM_POLICY, (), False, "Igre ni mogoče zagnati: pravilnik"),
            (None, ("pelomir.wasm",), False,
             "Igre ni mogoče zagnati: datoteke igre ni bilo mogoče"),
            (None, ("pelomir.js",), False,
             "Igre ni mogoče zagnati: datoteke igre ni bilo mogoče"),
            (None, (), True, "Igre ni mogoče zagnati: ta brskalnik ne")]:
        host = Host(site_dir, policy=policy, missing=missing)
        hidden = None
        if no_wasm:
            hidden = device.cdp("Page.addScriptToEvaluateOnNewDocument",
                                {"source": "delete window.WebAssembly;"})
        try:
            browser.open(host.page)
            text = error_text(browser)
            if not text.startswith(starts):
                fail(f"with {policy or 'no policy'}, {missing or 'all'} "
                     f"files{', no WebAssembly' if no_wasm else ''} the page "
                     f"says {text!r}")
            if not browser.script("return document.getElementById('prompt')"
                                  ".hidden && document.getElementById("
                                  "'loading').hidden"):
                fail("a page that cannot start still offers to start")
            say(f"cannot start ({policy or missing or 'no WebAssembly'}): "
                f"{text}")
        finally:
            if hidden is not None:
                device.cdp("Page.removeScriptToEvaluateOnNewDocument",
                           {"identifier": hidden["identifier"]})
            host.close()
    device.cdp("Page.removeScriptToEvaluateOnNewDocument",
               {"identifier": watch["identifier"]})

    # Resized and turned while the wasm is still on its way.
    hold = threading.Event()
    host = Host(site_dir, hold=hold)
    try:
        browser.console()  # what came before
        device.become(PHONE, True)
        browser.driver.set_page_load_timeout(30)
        browser.script(f"window.location.href = {host.page!r}")
        time.sleep(0.5)
        for metrics in [LANDSCAPE, PHONE, TABLET, PHONE]:
            device.become(metrics, True)
            time.sleep(0.1)
        hold.set()
        wait_for_prompt(browser)
        errors = [line for line in browser.console()
                  if "Uncaught" in line or "TypeError" in line]
        if errors:
            fail(f"resizing before the game was ready threw: {errors}")
        if browser.script("return pelomir.layout().canvas.width") != 390:
            fail("after the early resizes the page is not laid out anew")
    finally:
        hold.set()
        host.close()
    say("resized and turned while loading: no error, laid out once ready")


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, replay, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    shots, report = run_replay(replay, work / "replay")
    one_word = work / "one_word" / "BESEDE.TXT"
    one_word.parent.mkdir(parents=True, exist_ok=True)
    one_word.write_bytes(ONE_WORD)
    pictures = Path(os.environ.get("SCREENSHOTS", work / "screenshots"))
    pictures.mkdir(parents=True, exist_ok=True)

    host = Host(site_dir)
    browser = Browser(work / "profile")
    device = Device(browser)
    try:
        for metrics, what, least, beside in [
                (PHONE, "phone", 32, False),
                (TABLET, "tablet", 32, False),
                (LANDSCAPE, "phone on its side", 24, True)]:
            device.become(metrics, True)
            browser.open(host.page)
            wait_for_prompt(browser)
            check_layout(device, metrics, what, pictures, least, beside)
        device.become(PHONE, True)
        browser.open(host.page)
        wait_for_prompt(browser)
        check_rotation(device)
        browser.upload("import-file", one_word)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')", "the import")
        play_by_taps(device, shots, report, pictures)
        check_desktop(device, host.page, pictures)
        check_bar_folds(device, host.page, pictures)
        check_policy(device, site_dir, work)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        host.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
