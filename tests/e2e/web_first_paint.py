# SPDX-License-Identifier: GPL-2.0-or-later
"""The page's first paint, in any engine: the page as its HTML and CSS
alone lay it out (a copy of the site without its one script) against the
page once the game's module has come, in the same viewport: the start
prompt, the bar and the picture's place where they were, the canvas in
the picture's place, unseen before. Where the engine reports them
(Chromium), no layout shift at all and the prompt the largest paint.

    copy = scriptless_copy(site_dir, work)
    check_first_paint(browser, bare_url, url, "phone", paints=True)
    check_page_in_parts(browser, host, url, "phone")   # Chromium
"""

import shutil
import threading

from web_engine import TestFailure


def fail(message):
    raise TestFailure(message)


def wait_for_prompt(browser):
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt")


BOXES = """
const box = (id) => {
  const node = document.getElementById(id);
  if (node === null || node.hidden || node.offsetParent === null) {
    return null;
  }
  const r = node.getBoundingClientRect();
  return [r.left, r.top, r.width, r.height];
};
return {loading: box('loading'), prompt: box('prompt'), bar: box('bar'),
        stage: box('stage'), overlay: box('overlay'), canvas: box('screen'),
        canvasSeen: getComputedStyle(document.getElementById('screen'))
                        .visibility === 'visible',
        loaded: typeof Page !== 'undefined'};
"""

# The page's layout shifts and its largest paints so far.
# What may stand between a box before the script and after it: a
# rounding of the layout's own (1/64 px), no more.
MOVE = 1 / 32

PAINTS = """
const entries = (type) => new Promise((resolve) => {
  const got = [];
  new PerformanceObserver((list) => got.push(...list.getEntries()))
      .observe({type, buffered: true});
  setTimeout(() => resolve(got), 200);
});
return Promise.all([entries('layout-shift'),
                    entries('largest-contentful-paint')]).then(
    ([shifts, paints]) => ({
      // Each shift: its score, when, and each box that moved, from where
      // to where (x, y, width, height).
      shifts: shifts.map((e) => [e.value, Math.round(e.startTime),
          e.sources.map((s) => [s.node ? s.node.id || s.node.nodeName : null,
                                [s.previousRect.x, s.previousRect.y,
                                 s.previousRect.width, s.previousRect.height],
                                [s.currentRect.x, s.currentRect.y,
                                 s.currentRect.width, s.currentRect.height]])]),
      largest: paints.map((e) => e.element ? e.element.id : null)}));
"""


def centre(box):
    return (box[0] + box[2] / 2, box[1] + box[3] / 2)


def scriptless_copy(site_dir, work):
    """The site with its page's one script left out: the page as the HTML
    and CSS alone lay it out, before any script runs."""
    copy = work / "scriptless"
    shutil.copytree(site_dir, copy, dirs_exist_ok=True)
    for gz in copy.glob("*.gz"):
        gz.unlink()
    page = (copy / "index.html").read_text(encoding="utf-8")
    bare = page.replace('<script src="start.js"></script>', "")
    if bare == page:
        fail("index.html has no start.js to leave out")
    (copy / "index.html").write_text(bare, encoding="utf-8")
    return copy


def check_first_paint(browser, bare_url, url, device, paints=True):
    """The prompt, the bar and the picture's place from the HTML and CSS
    alone; once the module has come, each where it was. Returns what it
    found, in words."""
    browser.open(bare_url)
    before = browser.script(BOXES)
    text = browser.script("return document.getElementById('loading')"
                          ".textContent")
    if before["loaded"] or before["loading"] is None or \
            before["bar"] is None or before["canvasSeen"]:
        fail(f"{device}: before any script the page shows {before}")
    if text != "Pritisni tipko za začetek":
        fail(f"{device}: before any script the prompt says {text!r}")
    browser.open(url)
    wait_for_prompt(browser)
    after = browser.script(BOXES)
    problems = []
    # A move of a fraction of a pixel is a layout shift all the same (a
    # bar of 39.1875 px laid out as 39 once moved the prompt by 0.09 px).
    if any(abs(a - b) > MOVE for a, b in zip(centre(before["loading"]),
                                             centre(after["prompt"]))):
        problems.append(f"the prompt moved from {before['loading']} to "
                        f"{after['prompt']}")
    if any(abs(a - b) > MOVE for a, b in zip(before["bar"], after["bar"])):
        problems.append(f"the bar moved from {before['bar']} to "
                        f"{after['bar']}")
    canvas, overlay = after["canvas"], after["overlay"]
    if not after["canvasSeen"] or canvas is None or \
            any(abs(a - b) > 0.5 for a, b in zip(centre(canvas),
                                                 centre(overlay))):
        problems.append(f"the canvas {canvas} is not in the picture's "
                        f"place {overlay}")
    if paints:
        found = browser.script(PAINTS)
        if found["shifts"]:
            problems.append(f"the layout shifted: {found['shifts']}")
        # The prompt of the HTML, or the module's own where it came first
        # (a visit after the first, the module from the worker's cache).
        if not found["largest"] or \
                found["largest"][-1] not in ("loading", "prompt"):
            problems.append(f"the largest paints were {found['largest']}")
    if problems:
        fail(f"{device}: " + "; ".join(problems))
    return (f"first paint ({device}): the prompt, the bar and the picture's "
            "place from the HTML and CSS alone, each where it stays once "
            "the module has come" +
            ("; no layout shift; the prompt the largest paint" if paints
             else ""))


# When the page's HTML came whole, and when the browser first painted it.
ARRIVALS = """
return [performance.getEntriesByType('navigation')[0].responseEnd,
        performance.getEntriesByType('paint')
            .filter((e) => e.name === 'first-paint')
            .map((e) => e.startTime)[0]];
"""


def check_page_in_parts(browser, host, url, device, cut=b'<div id="bar">'):
    """The page as a slow network brings it: its HTML in two parts, the
    rest from the bar on held back by the host (web_static_host.py) for
    a while. What the browser paints of the first part stays where it is
    when the rest comes: no layout shift (Chromium, which the browser's
    own service worker may not answer for: the site's storage is cleared
    first). The hold grows until a frame was painted within it."""
    cdp = browser.driver.execute_cdp_cmd
    for hold in (1.0, 3.0, 9.0):
        browser.open("about:blank")
        cdp("Storage.clearDataForOrigin", {"origin": host.origin,
                                           "storageTypes": "all"})
        host.hold("index.html", after=cut)
        timer = threading.Timer(hold, host.release)
        timer.start()
        try:
            browser.open(url)
        finally:
            timer.cancel()
            host.release()
        wait_for_prompt(browser)
        whole, painted = browser.script(ARRIVALS)
        if painted is not None and painted < whole:
            break
    else:
        fail(f"{device}: no frame was painted before the page's HTML came "
             f"whole, after holding its rest for {hold} s")
    shifts = browser.script(PAINTS)["shifts"]
    if shifts:
        fail(f"{device}: with the rest of the HTML {hold} s late the layout "
             f"shifted: {shifts}")
    return (f"the page's HTML in two parts ({device}): a frame painted at "
            f"{round(painted)} ms of the first, the rest {round(whole)} ms "
            "in; no layout shift")
