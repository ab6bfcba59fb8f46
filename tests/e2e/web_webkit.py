# SPDX-License-Identifier: GPL-2.0-or-later
"""WebKitGTK's MiniBrowser driven by Debian's WebKitWebDriver (W3C
WebDriver over HTTP), on the X display the test started (Xvfb), with the
methods of web_engine.py that the engine has: keys and pointers as the
protocol's trusted input actions (a touch pointer's included), scripts,
the viewport as the window's size, the canvas read back, screenshots.
Its data (storage, workers, caches) lives in a throwaway home of its own.
WebKit's driver keeps no console and runs no script before the page's
own: console() gives what the page logged after it was opened (a recorder
put in then), and fill_storage() is not offered.
"""

import base64
import json
import os
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

import ended_by_signal  # noqa: E402,F401  (cleanup on SIGTERM)

from web_engine import READ_CANVAS, STANDARD_COLOURS, TestFailure

DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
WINDOW = (1400, 1100)  # the page's own viewport, as the other engines'


# The protocol's characters for the replay's key names.
NAMED_KEYS = {
    "Esc": "\ue00c", "Escape": "\ue00c", "Enter": "\ue006",
    "Backspace": "\ue003", "Tab": "\ue004", "Space": " ",
    "Left": "\ue012", "Up": "\ue013", "Right": "\ue014", "Down": "\ue015",
    "Home": "\ue011", "End": "\ue010", "Shift": "\ue008",
    **{f"F{n}": chr(0xE031 + n - 1) for n in range(1, 11)},
}
ALT = "\ue00a"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

# The page's console from its load on: WebKit's driver keeps none, and
# its browser writes none out in automation.
RECORD_CONSOLE = """
if (!window.pelomirConsole) {
  window.pelomirConsole = [];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...parts) => {
      window.pelomirConsole.push(level + ': ' + parts.map(String).join(' '));
      original(...parts);
    };
  }
  addEventListener('error', (e) => window.pelomirConsole.push(
      'error: ' + e.message));
  addEventListener('unhandledrejection', (e) => window.pelomirConsole.push(
      'error: ' + String(e.reason)));
}
"""



def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebKit:
    partial_downloads = "*.download"

    def __init__(self, profile, downloads=None, seconds=60):
        if "DISPLAY" not in os.environ:
            raise TestFailure("WebKitGTK needs an X display (Xvfb)")
        profile.mkdir(parents=True, exist_ok=True)
        self.profile = profile
        home = profile / "home"
        home.mkdir(exist_ok=True)
        environment = dict(os.environ, HOME=str(home),
                           XDG_DATA_HOME=str(home / "data"),
                           XDG_CACHE_HOME=str(home / "cache"),
                           XDG_CONFIG_HOME=str(home / "config"),
                           XDG_RUNTIME_DIR=str(home),
                           GTK_A11Y="none", NO_AT_BRIDGE="1",
                           WEBKIT_DISABLE_COMPOSITING_MODE="1")
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.port = free_port()
        self.log = open(profile / "driver.log", "wb")
        self.process = subprocess.Popen(
            [DRIVER, f"--port={self.port}"], stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, env=environment,
            start_new_session=True)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        deadline = time.monotonic() + seconds
        while True:
            try:
                self._http("GET", "/status")
                break
            except (OSError, TestFailure):
                if time.monotonic() > deadline or \
                        self.process.poll() is not None:
                    self.quit()
                    raise TestFailure("WebKitWebDriver did not start")
                time.sleep(0.1)
        # A browser that cannot be set up is ended here: no caller holds
        # it to end it.
        try:
            answer = self._http("POST", "/session", {"capabilities": {
                "alwaysMatch": {"webkitgtk:browserOptions": {
                    "binary": MINIBROWSER, "args": ["--automation"]}}}})
            self.session = f"/session/{answer['sessionId']}"
            self.chrome = (0, 0)
            self.set_viewport(None)
        except BaseException:
            self.quit()
            raise

    def _http(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            self.base + path, data=data, method=method,
            headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as reply:
                return json.loads(reply.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            try:
                value = json.loads(failure.read()).get("value", {})
            except ValueError:
                value = {}
            raise TestFailure(f"WebKitWebDriver {method} {path}: "
                              f"{value.get('error')}: "
                              f"{value.get('message')}") from None

    def _command(self, method, path, body=None, timeout=120):
        return self._http(method, self.session + path, body, timeout)

    def open(self, url):
        self._command("POST", "/url", {"url": url})
        try:
            self.script(RECORD_CONSOLE)
        except TestFailure:
            pass

    def new_tab(self, url):
        """`url` in a tab of its own, as a link opened afresh; the tab
        before it is closed."""
        old = self._command("GET", "/window")
        new = self._command("POST", "/window/new", {"type": "tab"})["handle"]
        self._command("DELETE", "/window")
        self._command("POST", "/window", {"handle": new})
        if new == old:
            raise TestFailure("no new tab")
        self.set_viewport(*self.viewport)
        self.open(url)

    def script(self, code, *args):
        """The function body `code` with `arguments`; what it returns (a
        promise's value once it settles)."""
        wrapped = ("const body = function () {\n" + code + "\n};\n"
                   "const done = arguments[arguments.length - 1];\n"
                   "Promise.resolve().then(() => body.apply(null, "
                   "Array.prototype.slice.call(arguments, 0, -1)))"
                   ".then((v) => done({value: v}), "
                   "(e) => done({error: String(e)}));")
        got = self._command("POST", "/execute/async",
                            {"script": wrapped, "args": list(args)})
        if isinstance(got, dict) and "error" in got and "value" not in got:
            raise TestFailure(f"a script failed in the page: {got['error']}")
        return got.get("value") if isinstance(got, dict) else got

    def wait_until(self, condition, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not self.script(condition):
            if time.monotonic() > deadline:
                raise TestFailure(f"no {what} within {seconds} s")
            time.sleep(0.05)

    def _actions(self, *sources):
        self._command("POST", "/actions", {"actions": list(sources)})
        self._command("DELETE", "/actions")

    def key(self, name, alt=False):
        """One key press as the user's, like the replay's `key NAME`;
        with `alt` while Alt is held. A letter goes as its character."""
        value = NAMED_KEYS.get(name, name)
        if len(value) != 1:
            raise ValueError(f"no key {name!r}")
        actions = [{"type": "keyDown", "value": value},
                   {"type": "keyUp", "value": value}]
        if alt:
            actions = [{"type": "keyDown", "value": ALT}, *actions,
                       {"type": "keyUp", "value": ALT}]
        self._actions({"type": "key", "id": "keyboard", "actions": actions})

    def _element(self, element_id):
        found = self._command("POST", "/element",
                              {"using": "css selector",
                               "value": f"#{element_id}"})
        if not isinstance(found, dict) or ELEMENT not in found:
            raise TestFailure(f"the page has no element #{element_id}: {found}")
        return found[ELEMENT]

    def click(self, element_id):
        element = self._element(element_id)
        self._actions({"type": "pointer", "id": "mouse",
                       "parameters": {"pointerType": "mouse"},
                       "actions": [
                           {"type": "pointerMove", "x": 0, "y": 0,
                            "origin": {ELEMENT: element}},
                           {"type": "pointerDown", "button": 0},
                           {"type": "pointerUp", "button": 0}]})

    def tap(self, x, y):
        """A finger down and up at (x, y) of the viewport, in CSS pixels,
        as the protocol's touch pointer (WebKitGTK hands it to the page as
        the pointer events of its own platform's pointer)."""
        self._actions({"type": "pointer", "id": "finger",
                       "parameters": {"pointerType": "touch"},
                       "actions": [
                           {"type": "pointerMove", "x": round(x),
                            "y": round(y)},
                           {"type": "pointerDown", "button": 0},
                           {"type": "pointerUp", "button": 0}]})

    def upload(self, element_id, path):
        element = self._element(element_id)
        self._command("POST", f"/element/{element}/value",
                      {"text": str(path)})

    def set_viewport(self, width, height=None, scale=1.0):
        """The page's viewport in CSS pixels, as the window's size less
        the browser's own; with width None, the window's own again. The
        device pixel ratio is the display's (1 under Xvfb)."""
        if scale != 1.0:
            raise TestFailure("WebKitGTK's pixel ratio is its display's")
        if width is None:
            width, height = WINDOW
        self.viewport = (width, height)
        seen = []
        for _ in range(5):
            asked = (width + self.chrome[0], height + self.chrome[1])
            self._command("POST", "/window/rect", {
                "x": 0, "y": 0, "width": asked[0], "height": asked[1]})
            outer, inner = self._window_settled(asked)
            seen.append(inner)
            if inner == (width, height):
                return
            self.chrome = (outer[0] - inner[0], outer[1] - inner[1])
        raise TestFailure(f"a viewport of {width}x{height} gave {seen}")

    def _window_settled(self, asked, seconds=30):
        """The window's size and the page's, once the window has the size
        asked for (or the window manager's nearest) and the page has
        followed it: on a busy machine the page's size comes a few frames
        after the window's."""
        deadline = time.monotonic() + seconds
        last = None
        while True:
            rect = self._command("GET", "/window/rect")
            outer = (rect["width"], rect["height"])
            inner = tuple(self.script("return [innerWidth, innerHeight]"))
            now = (outer, inner)
            if now == last and (outer == asked or
                                time.monotonic() > deadline):
                return now
            last = now
            time.sleep(0.3)

    def canvas_indices(self):
        return base64.b64decode(self.script(READ_CANVAS, STANDARD_COLOURS))

    def fill_storage(self, full):
        raise TestFailure("WebKit's driver runs no script before the page's")

    def renderer_pids(self):
        """The process ids of the browser's web content processes."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    mine = f"HOME={self.profile / 'home'}".encode() in \
                        environ.read().split(b"\0")
                with open(f"/proc/{entry}/comm", "rb") as name:
                    web = name.read().startswith(b"WebKitWebProces")
            except OSError:
                continue
            if mine and web:
                found.append(int(entry))
        return found

    def screenshot(self, path):
        # The driver waits for the next frame the page paints; a page that
        # stands still paints none, so a mark no one sees makes one.
        try:
            self.script(
                "const mark = document.createElement('div');"
                "mark.style.cssText = 'position: fixed; left: 0; top: 0;"
                " width: 1px; height: 1px; opacity: 0; pointer-events: none';"
                "document.documentElement.appendChild(mark);"
                "requestAnimationFrame(() => requestAnimationFrame("
                "() => mark.remove()));")
            shot = self._command("GET", "/screenshot", timeout=30)
            path.write_bytes(base64.b64decode(shot))
        except (TestFailure, OSError, TypeError, ValueError):
            pass

    def console(self):
        """What the page logged (and its errors) since it was opened."""
        try:
            return list(self.script("return window.pelomirConsole || []"))
        except (TestFailure, OSError):
            return []

    def quit(self):
        if self.session is not None:
            try:
                self._http("DELETE", self.session, timeout=30)
            except (TestFailure, OSError):
                pass
            self.session = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass
        # The driver's own process group: the browser it started too.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.log.close()
