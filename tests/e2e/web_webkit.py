# SPDX-License-Identifier: GPL-2.0-or-later
"""WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium)
for the web tests (web_engine.py opens it as "webkit"). WebKitGTK has no
headless mode: the browser runs on the X display the caller gives
(web_page_test.sh starts a private Xvfb). Keys and clicks are WebDriver
actions, which the page takes as the user's. The automated browser saves
no downloads at all, so a download the page starts is taken from the link
it clicks (the blob that link's URL was made for, read in the page) and
written into the downloads folder, as a browser would save it.
"""

import base64
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.webkitgtk.options import Options
from web_engine import (READ_CANVAS, STANDARD_COLOURS,  # noqa: F401
                        TestFailure)

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
WEBDRIVER = "/usr/bin/WebKitWebDriver"
NAMED_KEYS = {"Esc": Keys.ESCAPE, "Enter": Keys.ENTER,
              "Backspace": Keys.BACKSPACE, "F2": Keys.F2, "Tab": Keys.TAB,
              "Space": Keys.SPACE, "F5": Keys.F5}
WINDOW = (1400, 1100)

# Run in the page before each download check: every link with a download
# name that the page clicks leaves its bytes in window.downloaded.
CATCH_DOWNLOADS = """
if (!window.downloaded) {
  window.downloaded = [];
  // The page's policy lets no fetch read a blob: URL, so each blob is
  // kept by its URL as it is made.
  const blobs = new Map();
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = make.call(URL, blob);
    blobs.set(url, blob);
    return url;
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    const blob = blobs.get(this.href);
    if (!this.download || blob === undefined) {
      return click.call(this);
    }
    const name = this.download;
    blob.arrayBuffer().then((buffer) => {
      let text = '';
      for (const byte of new Uint8Array(buffer)) {
        text += String.fromCharCode(byte);
      }
      window.downloaded.push({name, data: btoa(text)});
    });
  };
}
"""


class WebKit:
    partial_downloads = "*.webkit-part"

    def __init__(self, profile, downloads=None):
        profile.mkdir(parents=True, exist_ok=True)
        self.profile = profile
        self.downloads = downloads
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        self.driver = webdriver.WebKitGTK(options=options,
                                          executable_path=WEBDRIVER)
        self.driver.set_window_size(*WINDOW)

    def open(self, url):
        self.driver.get(url)
        self._catch()

    def new_tab(self, url):
        """`url` in a tab of its own, as a link opened afresh; the tab
        before it is closed."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)
        self.open(url)

    def _catch(self):
        if self.downloads is not None:
            self.driver.execute_script(CATCH_DOWNLOADS)

    def _save_downloads(self):
        if self.downloads is None:
            return
        for item in self.driver.execute_script(
                "const d = window.downloaded || []; "
                "return d.splice(0, d.length);"):
            (self.downloads / item["name"]).write_bytes(
                base64.b64decode(item["data"]))

    def script(self, code, *args):
        result = self.driver.execute_script(code, *args)
        self._save_downloads()
        return result

    def wait_until(self, condition, what, seconds=10):
        deadline = time.monotonic() + seconds
        while not self.script(condition):
            if time.monotonic() > deadline:
                raise TestFailure(f"no {what} within {seconds} s")
            time.sleep(0.05)

    def key(self, name, alt=False):
        """One key press as the user's, like the replay's `key NAME`;
        with `alt` while Alt is held."""
        value = NAMED_KEYS.get(name, name)
        actions = ActionChains(self.driver)
        if alt:
            actions.key_down(Keys.ALT)
        actions.key_down(value).key_up(value)
        if alt:
            actions.key_up(Keys.ALT)
        actions.perform()

    def click(self, element_id):
        self._catch()
        self.driver.find_element(By.ID, element_id).click()
        self._save_downloads()

    def set_viewport(self, width, height=None, scale=1.0):
        """The page's viewport in CSS pixels (the window grown by what is
        not page); the scale stays the screen's. With width None, the
        window's own again."""
        if width is None:
            self.driver.set_window_size(*WINDOW)
            return
        inner = self.driver.execute_script(
            "return [innerWidth, innerHeight];")
        outer = self.driver.get_window_size()
        self.driver.set_window_size(
            width + outer["width"] - inner[0],
            height + outer["height"] - inner[1])

    def upload(self, element_id, path):
        self.driver.find_element(By.ID, element_id).send_keys(str(path))

    def canvas_indices(self):
        return base64.b64decode(self.script(READ_CANVAS, STANDARD_COLOURS))

    def screenshot(self, path):
        try:
            self.driver.save_screenshot(str(path))
        except WebDriverException:
            pass

    def console(self):
        # WebKitWebDriver gives no console log.
        return []

    def quit(self):
        try:
            self.driver.quit()
        except WebDriverException:
            pass
