# SPDX-License-Identifier: GPL-2.0-or-later
"""Headless firefox-esr driven over its own WebDriver BiDi (web_bidi.py),
with the methods of web_engine.py: a throwaway profile that fetches
nothing but 127.0.0.1 (no updates, telemetry or first-run pages), keys
and clicks as the protocol's trusted input (they count as the user's
gestures), downloads saved without asking, the console kept from the
start.
"""

import base64
import os
import re
import signal
import subprocess
import threading
import time

import websocket

import ended_by_signal  # noqa: E402,F401  (cleanup on SIGTERM)
from web_bidi import (BidiError, BidiSession, RemoteObject, ScriptError,
                      evaluated, to_local)
from web_engine import (READ_CANVAS, STANDARD_COLOURS, TestFailure,
                        storage_script)

FIREFOX = "/usr/bin/firefox-esr"
WINDOW = (1400, 1100)

# The protocol's characters for the replay's key names.
NAMED_KEYS = {
    "Esc": "\ue00c", "Escape": "\ue00c", "Enter": "\ue006",
    "Backspace": "\ue003", "Tab": "\ue004", "Space": " ",
    "Left": "\ue012", "Up": "\ue013", "Right": "\ue014", "Down": "\ue015",
    "Home": "\ue011", "End": "\ue010", "Shift": "\ue008",
    **{f"F{n}": chr(0xE031 + n - 1) for n in range(1, 11)},
}
ALT = "\ue00a"

# A dead proxy for everything but the loopback addresses, which Firefox
# never sends through a proxy: nothing leaves the machine even where a
# pref below misses a service.
DEAD_PROXY = ("127.0.0.1", 9)


def preferences(downloads, proxy):
    dead_host, dead_port = proxy
    prefs = {
        # No first-run, welcome or what's-new pages, no default-browser
        # question, a blank start.
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.startup.page": 0,
        "browser.startup.homepage": "about:blank",
        "startup.homepage_welcome_url": "",
        "startup.homepage_welcome_url.additional": "",
        "browser.aboutwelcome.enabled": False,
        "browser.newtabpage.enabled": False,
        "trailhead.firstrun.branches": "nofirstrun-empty",
        "datareporting.policy.firstRunURL": "",
        "browser.sessionstore.resume_from_crash": False,
        "browser.tabs.warnOnClose": False,
        # No updates of the browser, its add-ons, search or settings.
        "app.update.disabledForTesting": True,
        "app.update.auto": False,
        "extensions.update.enabled": False,
        "extensions.getAddons.cache.enabled": False,
        "extensions.blocklist.enabled": False,
        "browser.search.update": False,
        "browser.region.update.enabled": False,
        "browser.region.network.url": "",
        "services.settings.server": "http://127.0.0.1:9/",
        "media.gmp-manager.updateEnabled": False,
        "media.gmp-gmpopenh264.enabled": False,
        # No telemetry, crash or health reports.
        "datareporting.healthreport.uploadEnabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.enabled": False,
        "toolkit.telemetry.unified": False,
        "toolkit.telemetry.archive.enabled": False,
        "toolkit.telemetry.server": "",
        "browser.crashReports.unsubmittedCheck.enabled": False,
        # No network of its own.
        "browser.safebrowsing.malware.enabled": False,
        "browser.safebrowsing.phishing.enabled": False,
        "browser.safebrowsing.downloads.enabled": False,
        "browser.safebrowsing.blockedURIs.enabled": False,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "network.dns.disablePrefetch": True,
        "network.prefetch-next": False,
        "network.predictor.enabled": False,
        "network.http.speculative-parallel-limit": 0,
        "browser.urlbar.speculativeConnect.enabled": False,
        "network.proxy.type": 1,
        "network.proxy.http": dead_host,
        "network.proxy.http_port": dead_port,
        "network.proxy.ssl": dead_host,
        "network.proxy.ssl_port": dead_port,
        "network.proxy.socks": dead_host,
        "network.proxy.socks_port": dead_port,
        "network.proxy.socks_remote_dns": True,
        "network.proxy.allow_hijacking_localhost": False,
        "network.trr.mode": 5,
        # Full screen at once, without the notice that slides in.
        "full-screen-api.warning.timeout": 0,
        "full-screen-api.transition-duration.enter": "0 0",
        "full-screen-api.transition-duration.leave": "0 0",
    }
    if downloads is not None:
        prefs.update({
            "browser.download.folderList": 2,
            "browser.download.dir": str(downloads),
            "browser.download.useDownloadDir": True,
            "browser.download.always_ask_before_handling_new_types": False,
            "browser.download.alwaysOpenPanel": False,
            "browser.download.manager.showWhenStarting": False,
            "browser.helperApps.neverAsk.saveToDisk": "text/plain",
        })
    return prefs


def user_js(prefs):
    def literal(value):
        if isinstance(value, bool):
            return "true" if value else "false"
        if isinstance(value, int):
            return str(value)
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'

    return "".join(f'user_pref("{name}", {literal(value)});\n'
                   for name, value in prefs.items())


class Firefox:
    partial_downloads = "*.part"

    def __init__(self, profile, downloads=None, proxy=DEAD_PROXY,
                 seconds=60, desktop=None):
        """`proxy` (host, port) takes every request but 127.0.0.1's; a
        test may listen there to see that none comes. With `desktop` (an
        environment with DISPLAY and the accessibility bus) the browser
        opens a window there for its screen reader, not headless."""
        profile.mkdir(parents=True, exist_ok=True)
        self.profile = profile
        (profile / "user.js").write_text(
            user_js(preferences(downloads, proxy)), encoding="utf-8")
        home = profile / "home"
        home.mkdir(exist_ok=True)
        # Without MOZ_REMOTE_SETTINGS_DEVTOOLS the browser keeps its own
        # settings server whatever services.settings.server says.
        if desktop is None:
            environment = dict(os.environ, MOZ_HEADLESS="1",
                               MOZ_HEADLESS_WIDTH=str(WINDOW[0]),
                               MOZ_HEADLESS_HEIGHT=str(WINDOW[1]))
            environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            environment = dict(desktop)
        environment.update(HOME=str(home), MOZ_CRASHREPORTER_DISABLE="1",
                           MOZ_CRASHREPORTER_NO_REPORT="1",
                           MOZ_REMOTE_SETTINGS_DEVTOOLS="1")
        shown = [] if desktop is None else [
            "--width", str(WINDOW[0]), "--height", str(WINDOW[1])]
        # Port 0: Firefox picks a free port and says which on stderr.
        self.process = subprocess.Popen(
            [FIREFOX] + (["--headless"] if desktop is None else shown) +
            ["--no-remote", "--new-instance",
             "--profile", str(profile), "--remote-debugging-port", "0",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, env=environment, start_new_session=True)
        self.log = []
        self.session = None
        found = threading.Event()
        address = []

        def read_stderr():
            for raw in self.process.stderr:
                line = raw.decode(errors="replace").rstrip()
                self.log.append(line)
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)",
                                  line)
                if match and not address:
                    address.append(match.group(1))
                    found.set()
            found.set()

        threading.Thread(target=read_stderr, daemon=True).start()
        if not found.wait(seconds) or not address:
            self.quit()
            raise TestFailure("firefox-esr gave no BiDi address within "
                              f"{seconds} s: {' | '.join(self.log[-5:])}")
        try:
            self.session = BidiSession(address[0] + "/session")
            self.session.command("session.new", capabilities={
                "alwaysMatch": {"acceptInsecureCerts": False}})
            self.session.command("session.subscribe",
                                 events=["log.entryAdded"])
            # The window that starts with the browser has no focus when
            # headless, and a page without focus may not go full screen:
            # the page gets a tab of its own in the foreground.
            started = [c["context"] for c in self.session.command(
                "browsingContext.getTree", maxDepth=0)["contexts"]]
            self.context = self.session.command(
                "browsingContext.create", type="tab",
                background=False)["context"]
            for context in started:
                self.session.command("browsingContext.close",
                                     context=context)
        except (BidiError, OSError, websocket.WebSocketException) as failure:
            self.quit()
            raise TestFailure(f"firefox-esr's BiDi session: {failure}")
        self.preload = None
        self.lines = []

    def _command(self, method, **params):
        try:
            return self.session.command(method, **params)
        except BidiError as failure:
            raise TestFailure(str(failure))

    def open(self, url):
        self._command("browsingContext.navigate", context=self.context,
                      url=url, wait="complete")

    def new_tab(self, url):
        """`url` in a tab of its own, as a link opened afresh; the tab
        before it is closed."""
        old = self.context
        self.context = self._command("browsingContext.create", type="tab",
                                     background=False)["context"]
        self._command("browsingContext.close", context=old)
        self.open(url)

    def script(self, code, *args):
        """The function body `code` with `arguments`; what it returns (a
        promise's value once it settles)."""
        result = self._command(
            "script.callFunction",
            functionDeclaration=f"function () {{\n{code}\n}}",
            arguments=[to_local(a) for a in args], awaitPromise=True,
            target={"context": self.context},
            serializationOptions={"maxDomDepth": 0})
        try:
            return evaluated(result)
        except ScriptError as failure:
            raise TestFailure(f"a script failed in the page: {failure}")

    def wait_until(self, condition, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not self.script(condition):
            if time.monotonic() > deadline:
                raise TestFailure(f"no {what} within {seconds} s")
            time.sleep(0.05)

    def _actions(self, *sources):
        self._command("input.performActions", context=self.context,
                      actions=list(sources))

    def key(self, name, alt=False):
        """One key press as the user's, like the replay's `key NAME`;
        with `alt` while Alt is held. A letter goes as its character, as
        a Slovene layout gives "č" on its own key."""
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
        found = self.script("const e = document.getElementById(arguments[0]);"
                            "if (e) e.scrollIntoView({block: 'nearest'});"
                            "return e;", element_id)
        if not isinstance(found, RemoteObject):
            raise TestFailure(f"the page has no element #{element_id}")
        return found

    def click(self, element_id):
        element = self._element(element_id)
        # From the element, (0, 0) is the middle of its box in view.
        self._actions({"type": "pointer", "id": "mouse",
                       "parameters": {"pointerType": "mouse"},
                       "actions": [
                           {"type": "pointerMove", "x": 0, "y": 0,
                            "origin": {"type": "element",
                                       "element": element.reference()}},
                           {"type": "pointerDown", "button": 0},
                           {"type": "pointerUp", "button": 0}]})

    def tap(self, x, y):
        """A finger down and up at (x, y) of the viewport, in CSS pixels:
        touch and pointer events, then the click a tap makes."""
        self._actions({"type": "pointer", "id": "finger",
                       "parameters": {"pointerType": "touch"},
                       "actions": [
                           {"type": "pointerMove", "x": round(x),
                            "y": round(y)},
                           {"type": "pointerDown", "button": 0},
                           {"type": "pointerUp", "button": 0}]})

    def upload(self, element_id, path):
        element = self._element(element_id)
        self._command("input.setFiles", context=self.context,
                      element=element.reference(), files=[str(path)])

    def set_viewport(self, width, height=None, scale=1.0):
        """The page's viewport in CSS pixels and its device pixel ratio;
        with width None, the window's own again."""
        if width is None:
            self._command("browsingContext.setViewport", context=self.context,
                          viewport=None, devicePixelRatio=None)
        else:
            self._command("browsingContext.setViewport", context=self.context,
                          viewport={"width": width, "height": height},
                          devicePixelRatio=scale)

    def canvas_indices(self):
        return base64.b64decode(self.script(READ_CANVAS, STANDARD_COLOURS))

    def fill_storage(self, full):
        """From the next page load on, every write to IndexedDB fails as
        a full store does (its transaction aborted, QuotaExceededError),
        or, with full False, works again."""
        if self.preload is not None:
            self._command("script.removePreloadScript", script=self.preload)
            self.preload = None
        if full:
            self.preload = self._command(
                "script.addPreloadScript",
                functionDeclaration=f"() => {{ {storage_script(full)} }}"
            )["script"]

    def renderer_pids(self):
        """The process ids of this browser's web content processes (its
        fork server starts them, each naming the browser as its parent)."""
        parent = [b"-parentPid", str(self.process.pid).encode()]
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as command_line:
                    command = command_line.read()
            except OSError:
                continue
            # The fork server writes a child's arguments as one string
            # with blanks, not NUL-separated.
            arguments = command.replace(b"\0", b" ").split()
            if b"-contentproc" not in arguments or \
                    b"-isForBrowser" not in arguments or \
                    arguments[-1] != b"tab":
                continue
            if any(arguments[i:i + 2] == parent
                   for i in range(len(arguments) - 1)):
                found.append(int(entry))
        return found

    def screenshot(self, path):
        try:
            shot = self.session.command("browsingContext.captureScreenshot",
                                        context=self.context)
            path.write_bytes(base64.b64decode(shot["data"]))
        except (BidiError, OSError, AttributeError):
            pass

    def console(self):
        if self.session is not None:
            try:
                for entry in self.session.events("log.entryAdded"):
                    self.lines.append(f"{entry.get('level', '')}: "
                                      f"{entry.get('text', '')}")
            except OSError:
                pass
        return list(self.lines)

    def process_id(self):
        """The browser's own process (its windows carry it)."""
        return self.process.pid

    def quit(self):
        if self.session is not None:
            try:
                self.session.command("browser.close", timeout=10)
            except (BidiError, OSError, websocket.WebSocketException):
                pass
            self.session.close()
            self.session = None
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            # The browser's own process group, started with it above.
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
