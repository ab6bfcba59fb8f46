# SPDX-License-Identifier: GPL-2.0-or-later
"""Headless Chromium through chromedriver and Selenium for the web
edition's test and benchmark (web_engine.py opens it as "chromium"): a
fresh profile, no network of its own, keys sent as the DevTools
protocol's trusted key events (which count as the user's gestures), and
the canvas read back as palette numbers.
"""

import base64
import os
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from web_engine import (READ_CANVAS, STANDARD_COLOURS,  # noqa: F401
                        TestFailure, storage_script)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# key name: (key, code, text, Windows virtual key code)
NAMED_KEYS = {
    "Esc": ("Escape", "Escape", None, 27),
    "Enter": ("Enter", "Enter", "\r", 13),
    "Backspace": ("Backspace", "Backspace", None, 8),
    "F2": ("F2", "F2", None, 113),
    "Tab": ("Tab", "Tab", None, 9),
    "Space": (" ", "Space", " ", 32),
    "F5": ("F5", "F5", None, 116),
}
# The keys of the caron letters on the Slovene layout.
LETTER_CODES = {"č": "Semicolon", "ć": "Quote", "ž": "Backslash",
                "š": "BracketLeft"}
# A load or a script that has not finished by then fails its step (a
# TimeoutException) rather than hanging for Selenium's own 300 s.
PAGE_LOAD_SECONDS = 90
SCRIPT_SECONDS = 60

# The setuid helper of Debian's chromium-sandbox, for a user who may not
# make user namespaces of their own.
SANDBOX_HELPER = "/usr/lib/chromium/chrome-sandbox"


def sandbox_problem():
    """None when Chromium can sandbox itself for this user (as root it is
    started without its sandbox), else one line that says what to do."""
    if os.geteuid() == 0:
        return None
    try:
        helper = os.stat(SANDBOX_HELPER)
        if helper.st_uid == 0 and helper.st_mode & 0o4000:
            return None
    except OSError:
        pass
    # Without the helper Chromium needs user namespaces.
    unshare = "/usr/bin/unshare"
    if os.access(unshare, os.X_OK) and os.spawnv(
            os.P_WAIT, unshare, [unshare, "--user", "--map-root-user",
                                 "/bin/true"]) == 0:
        return None
    return ("Chromium has no usable sandbox for this user: install "
            "chromium-sandbox (tools/setup.sh --tests does) or allow "
            "unprivileged user namespaces")


def flags(profile, desktop=None):
    """Chromium's flags: headless, or with `desktop` (an environment with
    DISPLAY and the accessibility bus) a window on that desktop that
    tells its screen reader everything."""
    wanted = (["--force-renderer-accessibility"] if desktop else
              ["--headless"]) + ["--disable-gpu", "--disable-quic",
              "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync",
              f"--user-data-dir={profile}", "--window-size=1400,1100"]
    if os.geteuid() == 0:
        wanted.append("--no-sandbox")
    return wanted


class Browser:
    partial_downloads = "*.crdownload"

    def __init__(self, profile, downloads=None, desktop=None, plain=False):
        """With `plain`, Chromium as anyone would start it through
        chromedriver (the benchmark's idle figures): --headless=new
        --no-sandbox --window-size=1400,1100 and its profile, no more."""
        profile.mkdir(parents=True, exist_ok=True)
        self.profile = profile
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        chosen = flags(profile, desktop) if not plain else [
            "--headless=new", "--no-sandbox", "--window-size=1400,1100",
            f"--user-data-dir={profile}"]
        for flag in chosen:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        if downloads is not None:
            options.add_experimental_option("prefs", {
                "download.default_directory": str(downloads),
                "download.prompt_for_download": False,
            })
        problem = sandbox_problem()
        if problem is not None:
            raise TestFailure(problem)
        self.driver = webdriver.Chrome(
            options=options, service=Service(CHROMEDRIVER, env=desktop))
        # A browser that cannot be set up is ended here: no caller holds
        # it to end it.
        try:
            self.driver.set_page_load_timeout(PAGE_LOAD_SECONDS)
            self.driver.set_script_timeout(SCRIPT_SECONDS)
            if downloads is not None:
                self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {
                    "behavior": "allow", "downloadPath": str(downloads)})
        except BaseException:
            self.driver.quit()
            raise

    def open(self, url):
        self.driver.get(url)

    def process_id(self):
        """The browser's own process (its windows carry it)."""
        return self.driver.capabilities["goog:processID"]

    def new_tab(self, url):
        """`url` in a tab of its own, as a link opened afresh; the tab
        before it is closed."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)
        self.driver.get(url)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def wait_until(self, condition, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not self.script(condition):
            if time.monotonic() > deadline:
                raise TestFailure(f"no {what} within {seconds} s")
            time.sleep(0.05)

    def key(self, name, alt=False):
        """One key press as the user's, like the replay's `key NAME`;
        with `alt` while Alt is held."""
        if name in NAMED_KEYS:
            key, code, text, virtual = NAMED_KEYS[name]
        else:
            key, text = name, name
            lower = name.lower()
            code = LETTER_CODES.get(lower) or (
                f"Key{lower.upper()}" if lower.isascii() and lower.isalpha()
                else "")
            virtual = ord(lower.upper()) if lower.isascii() else 0
        modifiers = 1 if alt else 0  # the protocol's bit for Alt
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key,
                "code": code, "windowsVirtualKeyCode": virtual,
                "modifiers": modifiers}
        if text:
            down["text"] = text
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": key, "code": code,
            "windowsVirtualKeyCode": virtual, "modifiers": modifiers})

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def tap(self, x, y):
        """A finger down and up at (x, y) of the viewport, in CSS pixels:
        touch and pointer events, then the click a tap makes."""
        point = {"x": x, "y": y}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart", "touchPoints": [point]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchEnd", "touchPoints": []})

    def set_viewport(self, width, height=None, scale=1.0):
        """The page's viewport in CSS pixels and its device pixel ratio;
        with width None, the window's own again."""
        if width is None:
            self.driver.execute_cdp_cmd(
                "Emulation.clearDeviceMetricsOverride", {})
        else:
            self.driver.execute_cdp_cmd(
                "Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height,
                    "deviceScaleFactor": scale, "mobile": False})

    def upload(self, element_id, path):
        self.driver.find_element(By.ID, element_id).send_keys(str(path))

    def canvas_indices(self):
        return base64.b64decode(self.script(READ_CANVAS, STANDARD_COLOURS))

    def fill_storage(self, full):
        """From the next page load on, every write to IndexedDB fails as
        a full store does (its transaction aborted, QuotaExceededError),
        or, with full False, works again. Headless Chromium's own quota
        override does not hold small writes back."""
        if getattr(self, "full_script", None):
            self.driver.execute_cdp_cmd(
                "Page.removeScriptToEvaluateOnNewDocument",
                {"identifier": self.full_script["identifier"]})
            self.full_script = None
        if full:
            self.full_script = self.driver.execute_cdp_cmd(
                "Page.addScriptToEvaluateOnNewDocument",
                {"source": storage_script(full)})
        elif getattr(self, "full_script", None):
            self.driver.execute_cdp_cmd(
                "Page.removeScriptToEvaluateOnNewDocument",
                {"identifier": self.full_script["identifier"]})
            self.full_script = None

    def renderer_pids(self):
        """The process ids of this browser's page renderers."""
        mark = f"--user-data-dir={self.profile}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as command_line:
                    command = command_line.read()
            except OSError:
                continue
            # A process the zygote forked keeps its arguments as one
            # string with blanks, not NUL-separated.
            arguments = command.replace(b"\0", b" ").split(b" ")
            if b"--type=renderer" in arguments and mark in arguments and \
                    b"--extension-process" not in arguments:
                found.append(int(entry))
        return found

    def screenshot(self, path):
        try:
            self.driver.save_screenshot(str(path))
        except WebDriverException:
            pass

    def console(self):
        try:
            return [entry["message"] for entry in self.driver.get_log("browser")]
        except WebDriverException:
            return []

    def quit(self):
        try:
            self.driver.quit()
        except WebDriverException:
            pass
