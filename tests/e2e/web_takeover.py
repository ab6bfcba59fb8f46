# SPDX-License-Identifier: GPL-2.0-or-later
"""A new build of the page taking over, in headless Chromium, on a host of
127.0.0.1 (web_host.py) that serves one build after another in the same
folder:

- a game runs, a new build comes: it waits, and the game plays on in its
  own build; then the same tab is loaded again and gets the new build,
  three times over (new, back to the old one as a newer upload, new);
- a game runs in one tab, the new build waits; a second tab opened then
  still gets the build in charge; once the game has ended, the second
  tab's next load gets the new build;
- a first visit to a site half uploaded (the new worker beside an old
  script) plays from the network and says in the status line that it is
  not kept for play without the network, and why.

Usage: web_takeover.py SITE_DIR SOURCE_DIR WORK_DIR
"""

import json
import os
import shutil
import sys
import time
from pathlib import Path

from selenium.common.exceptions import WebDriverException

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_browser import Browser  # noqa: E402
from web_engine import TestFailure, report_failure  # noqa: E402
from web_host import Host  # noqa: E402
from web_offline import CACHED, WORKERS, rebuilt_site  # noqa: E402
from web_page import start_game  # noqa: E402

FOLDER = "/igre/pelomir/"
HALF_FOLDER = "/na-pol/"
NOT_KEPT = "Igra ni shranjena za igranje brez povezave: "
# Which build the page in the tab is: the rebuilt one marks its page and
# its script with 2.
BUILD = """
const page = document.documentElement.dataset.build;
const script = window.pelomirBuild;
return page === '2' && script === 2 ? 'new' :
       page === undefined && script === undefined ? 'old' :
       'mixed: ' + page + ' ' + script;
"""


SERVED = """
const served = document.documentElement.dataset.servedBy;
const channel = new MessageChannel();
return new Promise((resolve) => {
  channel.port1.onmessage = (e) => resolve([served, e.data,
      sessionStorage.getItem('pelomir.reloaded-for')]);
  navigator.serviceWorker.controller.postMessage('which-build',
                                                 [channel.port2]);
  setTimeout(() => resolve([served, null]), 2000);
});
"""


def fail(message):
    raise TestFailure(message)


# The step under way, for a failure of the browser itself (a load or a
# script that timed out).
STEP = ["the first visit"]


def step(what):
    STEP[0] = what


def workers_now(browser):
    """The workers as the page sees them and as the browser keeps them
    (its own service worker page, in a tab of its own that is closed
    again), for a failure."""
    driver = browser.driver
    driver.set_page_load_timeout(15)
    driver.set_script_timeout(10)
    try:
        page = browser.script(WORKERS)
    except WebDriverException as error:
        page = f"not known to the page ({error.msg})"
    try:
        page_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get("chrome://serviceworker-internals")
        kept = driver.find_element("tag name", "body").text
        driver.close()
        driver.switch_to.window(page_tab)
        lines = [line.strip() for line in kept.splitlines()
                 if line.strip().startswith((
                     "Scope:", "Active worker:", "Waiting worker:",
                     "Installing worker:", "Installation Status:",
                     "Running Status:", "Version ID:", "URL:"))]
        kept = "; ".join(lines)
    except WebDriverException as error:
        kept = f"not known ({error.msg})"
    return f"workers {page}; the browser's: {kept}"


def say(text):
    print(text, flush=True)


LAST_UPLOAD = [0.0]


def upload(host, site):
    """`site` put on the host as an upload after every one before: its
    worker newer, by its time, than the browser's copy of the last one
    (a host answers "not modified" by whole seconds)."""
    worker = site / "service_worker.js"
    when = max(time.time(), LAST_UPLOAD[0] + 2, worker.stat().st_mtime)
    LAST_UPLOAD[0] = when
    os.utime(worker, (when, when))
    host.serve(FOLDER, site)


def update_waits(browser):
    """The browser looks for a new build; it installs and waits."""
    browser.script("return navigator.serviceWorker.getRegistration().then("
                   "(r) => r.update().then(() => true, () => true))")
    try:
        browser.wait_until("return navigator.serviceWorker.getRegistration()"
                           ".then((r) => r.waiting !== null && "
                           "r.installing === null)",
                           "the new build to install and wait", seconds=30)
    except TestFailure as failure:
        fail(f"{failure}: workers {browser.script(WORKERS)}, build "
             f"{browser.script(BUILD)}")


def play(browser):
    start_game(browser)
    browser.wait_until("return pelomir.timings().firstPicture > 0",
                       "the game's first picture")


def expect_build(browser, want, what, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        try:
            got = browser.script(BUILD)
            ready = browser.script(
                "return !document.getElementById('prompt').hidden || "
                "(typeof Page !== 'undefined' && Page.started())")
        except Exception:  # the page going away under the script
            got, ready = None, False
        if got == want and ready:
            return
        if time.monotonic() > deadline:
            fail(f"{what}: the page is of the {got} build, not the {want}; "
                 f"workers {browser.script(WORKERS)}; served by "
                 f"{browser.script(SERVED)}")
        time.sleep(0.1)


def check_same_tab(browser, host, builds):
    """A game keeps its build while a new one waits; the same tab's next
    load gets the new one."""
    page = host.url(FOLDER)
    for number, (site, name) in enumerate(builds, 1):
        step(f"upload {number}, a game on the build before")
        now = browser.script(BUILD)
        play(browser)
        step(f"upload {number}, the {name} build installing")
        upload(host, site)
        update_waits(browser)
        time.sleep(1.5)
        if browser.script(BUILD) != now or \
                not browser.script("return Page.started()"):
            fail(f"upload {number}: the running game left its build")
        step(f"upload {number}, the same tab loaded again")
        browser.open(page)
        expect_build(browser, name, f"upload {number}, the same tab again")
        caches = [cache for cache, _ in browser.script(CACHED)]
        if len(caches) != 1:
            fail(f"upload {number}: after the takeover the caches are "
                 f"{caches}")
        say(f"upload {number}: the game kept its build while the {name} one "
            "waited; the same tab's next load took the new build")


def check_other_tab(browser, host, old_site, new_site):
    """A game in one tab holds a new build back from a second; once the
    game's tab is gone, the second tab's next load gets it."""
    driver = browser.driver
    page = host.url(FOLDER)
    step("the old build again, a game in the first tab")
    upload(host, old_site)
    browser.open(page)
    expect_build(browser, "old", "the old build again")
    play(browser)
    game_tab = driver.current_window_handle
    step("the new build waiting, a second tab opened")
    upload(host, new_site)
    update_waits(browser)
    driver.switch_to.new_window("tab")
    second = driver.current_window_handle
    driver.get(page)
    expect_build(browser, "old", "a second tab beside a running game")
    if browser.script(WORKERS)["waiting"] is None:
        fail("the new build stopped waiting while a game ran in a tab")
    say("a second tab beside a running game: the build in charge, the new "
        "one waiting")
    # The game ends (Esc in its first round), its page waits with "Nova
    # igra": no game runs now.
    step("the game ended, the second tab loaded again")
    driver.switch_to.window(game_tab)
    browser.key("Esc")
    browser.wait_until("return !document.getElementById('new-game').hidden",
                       "the end of the game in the first tab")
    driver.switch_to.window(second)
    driver.get(page)
    expect_build(browser, "new", "the second tab once the game had ended")
    say("the game ended in the first tab: the second tab's next load took "
        "the new build")


def check_half_upload(browser, host, old_site, new_site):
    """A first visit to a site whose files are not one build's."""
    step("a first visit to a half upload")
    host.serve(HALF_FOLDER, new_site,
               others={"pelomir.js": old_site / "pelomir.js"})
    browser.open(host.url(HALF_FOLDER))
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt of a half upload")
    browser.wait_until("return document.getElementById('status')"
                       f".textContent.startsWith({json.dumps(NOT_KEPT)})",
                       "the status line's word", seconds=20)
    text = browser.script("return document.getElementById('status')"
                          ".textContent")
    if "pelomir.js" not in text:
        fail(f"the status line does not name the file: {text!r}")
    registered = browser.script(
        "return navigator.serviceWorker.getRegistration().then("
        "(r) => r ? [r.active, r.waiting, r.installing].map("
        "(w) => w && w.state) : null)")
    if registered not in (None, [None, None, None]):
        fail(f"a half upload left workers {registered}")
    play(browser)
    say(f"a first visit to a half upload plays and says: {text}")


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, source_dir, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    new_site = rebuilt_site(site, source_dir, work)
    # The old build uploaded again after the new one: the browser finds
    # its worker changed, as a third build's.
    again = work / "site-again"
    shutil.copytree(site, again, dirs_exist_ok=True)
    host = Host()
    host.serve(FOLDER, site)
    LAST_UPLOAD[0] = (site / "service_worker.js").stat().st_mtime
    browser = Browser(work / "profile")
    try:
        page = host.url(FOLDER)
        browser.open(page)
        browser.wait_until("return navigator.serviceWorker.getRegistration()"
                           ".then((r) => r !== undefined && r.active !== "
                           "null && r.active.state === 'activated')",
                           "the first visit's worker", seconds=30)
        browser.open(page)
        browser.wait_until("return navigator.serviceWorker.controller "
                           "!== null", "the worker in control")
        check_same_tab(browser, host, [(new_site, "new"), (again, "old"),
                                       (new_site, "new")])
        check_other_tab(browser, host, again, new_site)
        check_half_upload(browser, host, site, new_site)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    except WebDriverException as error:
        # A load or a script the browser did not finish in its time.
        state = workers_now(browser)
        return report_failure(
            browser, TestFailure(f"{STEP[0]}: {error.msg}; {state}"), work)
    finally:
        browser.quit()
        host.stop()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
