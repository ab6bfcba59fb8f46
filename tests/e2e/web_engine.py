# SPDX-License-Identifier: GPL-2.0-or-later
"""The browsers the web edition's tests drive, behind one set of methods,
and what every engine shares (the canvas read back as palette numbers,
the store that refuses to grow, the failure a check raises).

A test takes the engine by name and opens it here:

    from web_engine import ENGINES, TestFailure, open_browser
    browser = open_browser("firefox", work / "profile", downloads)

"chromium" is headless Chromium through chromedriver and Selenium
(web_browser.Browser); "firefox" is headless firefox-esr over its own
WebDriver BiDi (web_firefox.Firefox); "webkit" is WebKitGTK's MiniBrowser
through WebKitWebDriver on an X display (web_webkit.WebKit), which has
all but fill_storage. They offer:

    open(url)                  load a page and wait for it
    new_tab(url)               load it in a fresh tab instead of the old
    script(code, *args)        run a function body (`return`, `arguments`)
    wait_until(code, what, seconds=30)   until the body returns truthy
    key(name, alt=False)       a trusted key press, the replay's key names
                               ("Esc", "Enter", "F2", ...) or one letter
                               ("ž" as the Slovene layout sends it)
    click(element_id)          a mouse click in the element's centre
    tap(x, y)                  a finger's tap at a point of the viewport
    upload(element_id, path)   a file chosen in an <input type=file>
    set_viewport(width, height, scale=1.0)   the page's size and device
                               pixel ratio; set_viewport(None) undoes it
    canvas_indices()           the canvas as 640x480 palette numbers
                               (255 where a pixel is no palette colour)
    fill_storage(refusal)      from the next load on, IndexedDB refuses
                               ("full" or True: every write; "refused":
                               IndexedDB itself, as with cookies off)
                               every write as a full store does
    renderer_pids()            the processes that render the pages
    partial_downloads          the glob of a download still under way
    screenshot(path)           the viewport as a PNG
    console()                  the page's console lines so far
    quit()

Each engine is imported only when it is opened, so a test of one engine
needs only that engine's packages.
"""

import os
import sys

ENGINES = ("chromium", "firefox", "webkit")

# Where each engine's browser is installed (Debian's packages).
ENGINE_PROGRAMS = {
    "chromium": ("/usr/bin/chromium", "/usr/bin/chromedriver"),
    "firefox": ("/usr/bin/firefox-esr",),
    "webkit": ("/usr/bin/WebKitWebDriver",
               "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"),
}

STANDARD_COLOURS = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
    0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
    0xFFFF55, 0xFFFFFF,
]

READ_CANVAS = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
const colours = new Map(arguments[0].map((rgb, i) => [rgb, i]));
const out = new Uint8Array(640 * 480);
for (let i = 0, j = 0; i < out.length; i++, j += 4) {
  const index = data[j + 3] === 255 ?
      colours.get((data[j] << 16) | (data[j + 1] << 8) | data[j + 2]) :
      undefined;
  out[i] = index === undefined ? 255 : index;
}
let text = '';
for (let i = 0; i < out.length; i += 8192) {
  text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
}
return btoa(text);
"""

# Run before the page's own scripts: every IndexedDB write fails as a full
# store's does. Neither engine's own quota settings hold small writes back.
FULL_STORE = """
(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function () {
    try {
      this.transaction.abort();
    } catch (ended) {
    }
    throw new DOMException('The store is full', 'QuotaExceededError');
  };
  IDBObjectStore.prototype.put.original = put;
})();
"""


# Run before the page's own scripts: the browser refuses IndexedDB itself,
# as Firefox does with cookies off or a private window may.
REFUSED_STORE = """
(() => {
  Object.defineProperty(window, 'indexedDB', {
    configurable: true,
    get() {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    },
  });
})();
"""


def storage_script(refusal):
    """The script that makes IndexedDB fail in this way."""
    return REFUSED_STORE if refusal == "refused" else FULL_STORE


class TestFailure(Exception):
    pass


def report_failure(browser, failure, work):
    """What a failed test leaves to look at: the failure, a screenshot in
    `work` and the page's console. Returns the test's exit status."""
    print(f"FAIL: {failure}", file=sys.stderr)
    browser.screenshot(work / "failure.png")
    for line in browser.console():
        print(f"console: {line}", file=sys.stderr)
    return 1


def missing_programs(engine):
    """The engine's programs that are not installed."""
    return [p for p in ENGINE_PROGRAMS[engine] if not os.access(p, os.X_OK)]


def open_browser(engine, profile, downloads=None, **options):
    """A fresh headless browser of the engine, its profile in `profile`,
    its downloads (if any) saved into `downloads` without asking; options
    are the engine's own (Firefox: proxy)."""
    if engine == "chromium":
        from web_browser import Browser
        return Browser(profile, downloads, **options)
    if engine == "firefox":
        from web_firefox import Firefox
        return Firefox(profile, downloads, **options)
    if engine == "webkit":
        from web_webkit import WebKit
        return WebKit(profile, downloads, **options)
    raise ValueError(f"no browser engine {engine!r} (one of {ENGINES})")
