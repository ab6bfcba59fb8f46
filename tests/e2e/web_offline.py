# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page installed and offline, in headless Chromium, served from
a sub-folder of a host on 127.0.0.1 as a player's static host may keep
it: the service worker lists every file of the site with its digest;
Chromium's own check finds the page installable and its manifest
without errors; after one visit the host goes away and a reload still
starts the game and plays a round, its canvas held against the replay
tool's screenshots; a rebuilt site with a changed file then takes over,
runs its new files, and finds the stored word file and the sound setting
as they were, while a half-uploaded one (a new worker beside an old
script) is refused whole; and a host whose worker file is missing leaves a page that
plays as without a worker.

Usage: web_offline.py SITE_DIR PELOMIR_REPLAY SOURCE_DIR WORK_DIR
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from web_browser import Browser, TestFailure  # noqa: E402
from web_engine import report_failure  # noqa: E402
from web_host import Host  # noqa: E402
from web_page import (ESC_BLOCK, LETTER, QUESTION_MARK,  # noqa: E402
                      TIPKA_BLOCKS, TYPED, expect_picture, start_game)

FOLDER = "/igre/pelomir/"
BARE_FOLDER = "/brez-delavca/"
WORKER = "service_worker.js"
ONE_WORD = b"MIZA\r\n"
AFTER_ROUND = b"MIZA\r\nKRT\r\n"
# One round on an own word, won without a mistake, then the statistics.
ROUND = [
    ("shot", "start", [QUESTION_MARK]),
    ("key", "F2", 0.5),
    ("key", "k", TYPED), ("key", "r", TYPED), ("key", "t", TYPED),
    ("key", "Enter", LETTER),
    ("key", "k", LETTER), ("key", "r", LETTER), ("key", "t", LETTER),
    ("shot", "won", [ESC_BLOCK, TIPKA_BLOCKS]),
    ("key", "Esc", 1.5),
    ("shot", "statistics", []),
]
STORED_FILE = """
return new Promise((resolve) => {
  const open = indexedDB.open('/pelomir');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) {
      db.close();
      resolve(null);
      return;
    }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                  .get('/pelomir/BESEDE.TXT');
    get.onsuccess = () => {
      db.close();
      const entry = get.result;
      resolve(entry ? Array.from(entry.contents) : null);
    };
    get.onerror = () => resolve(null);
  };
});
"""
CACHED = """
return caches.keys().then((names) => Promise.all(names.map((name) =>
    caches.open(name).then((cache) => cache.keys()).then((requests) =>
        [name, requests.map((request) => request.url)]))));
"""

WORKERS = """
return navigator.serviceWorker.getRegistration().then((r) => r && {
  active: r.active && r.active.state, waiting: r.waiting && r.waiting.state,
  installing: r.installing && r.installing.state,
  controlled: navigator.serviceWorker.controller !== null,
  started: Page.started(),
  prompt: !document.getElementById('prompt').hidden});
"""


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def site_files(site):
    return sorted(str(path.relative_to(site)) for path in site.rglob("*")
                  if path.is_file() and path.name != WORKER and
                  path.suffix != ".gz")


def check_gzip_copies(site):
    """Each text file, the wasm and the worker have a gzip copy of their
    very bytes; nothing else has one."""
    wanted = sorted(name + ".gz" for name in site_files(site) + [WORKER]
                    if Path(name).suffix in (".html", ".css", ".js", ".wasm",
                                             ".webmanifest"))
    copies = sorted(str(p.relative_to(site)) for p in site.rglob("*.gz"))
    if copies != wanted:
        fail(f"the site's gzip copies are {copies}, not {wanted}")
    for copy in copies:
        if gzip.decompress((site / copy).read_bytes()) != \
                (site / copy[:-3]).read_bytes():
            fail(f"{copy} is not a copy of {copy[:-3]}")
    say(f"{len(copies)} gzip copies, each of its file's bytes")


def worker_digests(site):
    code = (site / WORKER).read_text(encoding="utf-8")
    return dict(re.findall(r"'([^']+)': '([0-9a-f]{64})'", code))


def check_worker_list(site):
    """The worker names every other file of the site with its digest."""
    listed = worker_digests(site)
    files = site_files(site)
    if sorted(listed) != files:
        fail(f"the worker lists {sorted(listed)}, the site holds {files}")
    for name in files:
        digest = hashlib.sha256((site / name).read_bytes()).hexdigest()
        if listed[name] != digest:
            fail(f"the worker's digest of {name} is not the file's")
    for wanted in ["index.html", "pelomir.js", "pelomir.wasm",
                   "manifest.webmanifest", "icon-192.png", "icon-512.png"]:
        if wanted not in listed:
            fail(f"the site has no {wanted}")
    say(f"the worker lists the site's {len(files)} files with their digests")


def run_replay(replay, directory):
    shots = directory / "shots"
    shots.mkdir(parents=True, exist_ok=True)
    (directory / "BESEDE.TXT").write_bytes(ONE_WORD)
    lines = ["wait 1"]
    for kind, a, b in ROUND:
        if kind == "key":
            lines += [f"key {a}", f"wait {b}"]
        else:
            lines.append(f"shot {shots}/{a}.png")
    script = directory / "script.txt"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    done = subprocess.run([str(replay), "--dir", str(directory), str(script)],
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        fail(f"the replay failed: {done.stderr.decode(errors='replace')}")
    rounds = [(r["word"], r["outcome"]) for r in
              json.loads(done.stdout)["rounds"]]
    if rounds != [("KRT", "won")]:
        fail(f"the replay played another game: {rounds}")
    if (directory / "BESEDE.TXT").read_bytes() != AFTER_ROUND:
        fail("the replay wrote another word file")
    return shots


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check_install(browser, host):
    """The manifest parses without errors and Chromium's own check finds
    the page installable, from a sub-folder of the host."""
    got = browser.driver.execute_cdp_cmd("Page.getAppManifest", {})
    if got.get("errors"):
        fail(f"the manifest has errors: {got['errors']}")
    if got.get("url") != host.url(FOLDER) + "manifest.webmanifest":
        fail(f"the page's manifest is {got.get('url')}")
    manifest = json.loads(got["data"])
    want = {"name": "Pelomir", "lang": "sl", "start_url": "./index.html",
            "scope": "./", "display": "standalone",
            "background_color": "#000000", "theme_color": "#000000"}
    for key, value in want.items():
        if manifest.get(key) != value:
            fail(f"the manifest's {key} is {manifest.get(key)!r}")
    if not manifest.get("short_name") or not manifest.get("description"):
        fail("the manifest has no short name or description")
    parsed = got.get("manifest", {})
    if parsed.get("startUrl") != host.url(FOLDER) + "index.html" or \
            parsed.get("scope") != host.url(FOLDER):
        fail(f"start and scope are not the sub-folder's: {parsed}")
    sizes = {}
    for icon in manifest["icons"]:
        url = host.url(FOLDER) + icon["src"]
        with urllib.request.urlopen(url, timeout=10) as response:
            size = png_size(response.read())
        if size != tuple(int(n) for n in icon["sizes"].split("x")):
            fail(f"{icon['src']} is {size}, not {icon['sizes']}")
        sizes.setdefault(icon.get("purpose", "any"), set()).add(size[0])
    if not {192, 512} <= sizes.get("any", set()) or "maskable" not in sizes:
        fail(f"the icons are {sizes}")
    errors = browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors",
                                            {})
    if errors.get("installabilityErrors"):
        fail(f"Chromium finds the page not installable: {errors}")
    say("manifest without errors, start and scope in the sub-folder, icons "
        f"{sizes}; Chromium finds the page installable")


def wait_for_worker(browser):
    state = browser.script("return navigator.serviceWorker.ready.then("
                           "(r) => r.active.state)")
    browser.wait_until("return navigator.serviceWorker.ready.then("
                       "(r) => r.active.state === 'activated')",
                       f"an activated worker (it is {state})", seconds=20)


def check_cache(browser, site, host):
    """One cache of this build, holding every file of the site."""
    caches = browser.script(CACHED)
    if len(caches) != 1:
        fail(f"the caches are {[name for name, _ in caches]}")
    name, urls = caches[0]
    if not name.startswith(f"pelomir {host.url(FOLDER)} "):
        fail(f"the cache is named {name!r}")
    files = sorted(url[len(host.url(FOLDER)):] for url in urls)
    if files != sorted(worker_digests(site)):
        fail(f"the cache holds {files}")
    return name


def stored_file(browser):
    got = browser.script(STORED_FILE)
    return None if got is None else bytes(got)


def play_round(browser, shots):
    for kind, a, b in ROUND:
        if kind == "key":
            browser.key(a)
            time.sleep(b)
        else:
            expect_picture(browser, shots / f"{a}.png", b)


def rebuilt_site(site, source_dir, work, build=2):
    """The site once more with a changed page and script (marked with the
    number `build`), and its worker made again by the build's own step."""
    new = work / f"site-{build}"
    if new.exists():
        shutil.rmtree(new)
    shutil.copytree(site, new)
    index = (new / "index.html").read_text(encoding="utf-8")
    marked = index.replace('<html lang="sl">',
                           f'<html lang="sl" data-build="{build}">', 1)
    if marked == index:
        fail("index.html has no <html lang=\"sl\"> to mark")
    (new / "index.html").write_text(marked, encoding="utf-8")
    with open(new / "pelomir.js", "a", encoding="utf-8") as script:
        script.write(f"\nwindow.pelomirBuild = {build};\n")
    # Rebuilt within the second of the old build, as a quick deploy may
    # be: a host that judges freshness by whole seconds calls the changed
    # files unmodified.
    for name in ["index.html", "pelomir.js"]:
        old = (site / name).stat()
        os.utime(new / name, ns=(old.st_atime_ns, old.st_mtime_ns))
    done = subprocess.run(
        ["cmake", f"-DSITE={new}",
         f"-DTEMPLATE={source_dir}/app/web/service_worker.js.in",
         "-P", f"{source_dir}/app/web/site_worker.cmake"],
        capture_output=True, timeout=60)
    if done.returncode != 0:
        fail(f"the worker was not made again: {done.stderr.decode()}")
    if worker_digests(new) == worker_digests(site):
        fail("the rebuilt site's worker is the old one")
    # The worker is the file by which the browser finds a new build: its
    # update check asks the host whether the file changed since the copy
    # it holds. Written within the second of the old build's (a test that
    # runs right after the build), the new worker would be "not modified"
    # to a host that judges by whole seconds, and the old build would
    # stay; a build published later is a second or more newer.
    later = max(time.time_ns(),
                (site / WORKER).stat().st_mtime_ns + 2_000_000_000)
    os.utime(new / WORKER, ns=(later, later))
    return new


def check_half_upload(browser, site, new_site, host, old_cache):
    """A host that serves the new worker beside an old script (an upload
    half done): the new worker finds a file not of its build and is
    dropped; the old build stays in charge, whole."""
    host.serve(FOLDER, new_site, others={"pelomir.js": site / "pelomir.js"})
    host.start()
    browser.open(host.url(FOLDER))
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt beside a half upload")
    browser.script("return navigator.serviceWorker.getRegistration().then("
                   "(r) => r.update().then(() => true, () => true))")
    browser.wait_until("return navigator.serviceWorker.getRegistration()"
                       ".then((r) => r.installing === null)",
                       "the new worker's install to end", seconds=20)
    workers = browser.script(WORKERS)
    if workers["waiting"] is not None or workers["active"] != "activated":
        fail(f"beside a half upload the workers are {workers}")
    if browser.script("return document.documentElement.dataset.build "
                      "!== undefined || window.pelomirBuild !== undefined"):
        fail("a file of the half-uploaded build reached the page")
    caches = [name for name, _ in browser.script(CACHED)]
    if caches != [old_cache]:
        fail(f"beside a half upload the caches are {caches}")
    say("a half-uploaded build: its worker refused it, the old build "
        "stays whole")


# Before any script of the page: every message the page posts to a
# worker, noted.
NOTE_POSTS = """
window.postedToWorkers = [];
const post = ServiceWorker.prototype.postMessage;
ServiceWorker.prototype.postMessage = function (message, ...rest) {
  window.postedToWorkers.push(String(message));
  return post.call(this, message, ...rest);
};
"""


def check_no_take_over_while_playing(browser, site, new_site, host):
    """A new build found while a game runs installs and waits: the page
    never lets it take over and keeps its build and its game. (Last: the
    new build's worker is left waiting.)"""
    page = host.url(FOLDER)
    host.serve(FOLDER, site)
    added = browser.driver.execute_cdp_cmd(
        "Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_POSTS})
    try:
        browser.open(page)
        start_game(browser)
        browser.wait_until("return pelomir.said().length > 0",
                           "the round to begin")
        browser.script("window.sameGame = true;")
        build = browser.script("return window.pelomirBuild")
        host.serve(FOLDER, new_site)
        browser.script("return navigator.serviceWorker.getRegistration()"
                       ".then((r) => r.update().then(() => true, () => true))")
        try:
            browser.wait_until(
                "return navigator.serviceWorker.getRegistration()"
                ".then((r) => r.installing === null && r.waiting !== null)",
                "the new build's worker to wait", seconds=30)
        except TestFailure as failure:
            fail(f"{failure}: workers {browser.script(WORKERS)}, the page "
                 f"posted {browser.script('return window.postedToWorkers')}")
        # The page hears of the installed worker in the same turn; a moment
        # more for a take-over it should not ask for to show.
        time.sleep(1)
        workers = browser.script(WORKERS)
        posted = browser.script("return window.postedToWorkers")
        if "take-over" in posted or workers["waiting"] != "installed":
            fail(f"a new build took over while a game ran: workers "
                 f"{workers}, the page posted {posted}")
        if not browser.script("return window.sameGame === true && "
                              "window.pelomirBuild === arguments[0] && "
                              "Page.started()", build):
            fail("the page with a game running was loaded again")
    finally:
        browser.driver.execute_cdp_cmd(
            "Page.removeScriptToEvaluateOnNewDocument",
            {"identifier": added["identifier"]})
    say("a new build found while a game runs: installed and waiting, not "
        "let take over, the game and its build kept")


def check_update(browser, site, new_site, host, old_cache):
    host.serve(FOLDER, new_site)
    page = host.url(FOLDER)
    # The old build's worker serves this visit; the new one installs
    # beside it and, no game having started, takes over and reloads.
    browser.open(page)
    try:
        browser.wait_until("return window.pelomirBuild === 2 && "
                           "document.documentElement.dataset.build === '2'",
                           "the new build's page and script", seconds=30)
    except TestFailure as failure:
        fail(f"{failure}; workers {browser.script(WORKERS)}")
    browser.wait_until("return !document.getElementById('prompt').hidden",
                       "the start prompt of the new build")
    caches = [name for name, _ in browser.script(CACHED)]
    if old_cache in caches or len(caches) != 1:
        fail(f"after the update the caches are {caches}")
    check_cache(browser, new_site, host)
    if stored_file(browser) != AFTER_ROUND:
        fail(f"the update lost the word file: {stored_file(browser)!r}")
    muted = browser.script("return pelomir.sound().muted")
    if not muted:
        fail("the update lost the sound setting")
    say("the rebuilt site took over: new page and script, one new cache, "
        "the word file and the muted sound kept")


# Before any script of the page: the page's mark of the build that served
# it made another's, as when a new build takes over while the page loads;
# and a count of the page's loads in this tab.
STALE_MARK = """
const loads = Number(sessionStorage.getItem('test.loads') || 0) + 1;
sessionStorage.setItem('test.loads', String(loads));
new MutationObserver((changes, observer) => {
  if (document.documentElement) {
    document.documentElement.dataset.servedBy = 'an older build';
    observer.disconnect();
  }
}).observe(document, {childList: true});
"""


def check_one_build(browser, host):
    """The worker marks the page with its build; a page whose mark is not
    the build of the worker in charge loads again, once."""
    page = host.url(FOLDER)
    mark = browser.script("return document.documentElement.dataset.servedBy")
    caches = [name for name, _ in browser.script(CACHED)]
    if not mark or len(caches) != 1 or not caches[0].endswith(" " + mark):
        fail(f"the page is marked {mark!r}, the caches are {caches}")
    added = browser.driver.execute_cdp_cmd(
        "Page.addScriptToEvaluateOnNewDocument", {"source": STALE_MARK})
    try:
        browser.script("sessionStorage.removeItem('test.loads')")
        browser.open(page)
        browser.wait_until("return Number(sessionStorage.getItem("
                           "'test.loads')) === 2", "the page loaded again")
        browser.wait_until("return !document.getElementById('prompt')"
                           ".hidden", "the start prompt after it")
        time.sleep(2)
        loads = browser.script("return sessionStorage.getItem('test.loads')")
        if loads != "2":
            fail(f"a page of another build loaded {loads} times, not twice")
    finally:
        browser.driver.execute_cdp_cmd(
            "Page.removeScriptToEvaluateOnNewDocument",
            {"identifier": added["identifier"]})
    # Played on, a game keeps its page whatever mark it has.
    browser.open(page)
    start_game(browser)
    browser.wait_until("return pelomir.timings().firstPicture > 0",
                       "the game's first picture")
    say(f"the page is marked with its worker's build ({mark[:16]}...); "
        "one of another build loads again, once")


def check_without_worker(browser, host):
    """A host that has no worker file: the registration fails, the page
    plays on."""
    page = host.url(BARE_FOLDER)
    browser.open(page)
    start_game(browser)
    browser.wait_until("return pelomir.timings().firstPicture > 0",
                       "the game's first picture without a worker")
    registered = browser.script(
        "return navigator.serviceWorker.getRegistration().then("
        "(r) => r === undefined ? null : r.scope)")
    if registered is not None and registered.startswith(page):
        fail(f"a worker is registered for {registered}")
    say("without the worker's file the page plays as before")


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    site, replay = Path(argv[1]), Path(argv[2])
    source_dir, work = Path(argv[3]), Path(argv[4])
    check_worker_list(site)
    check_gzip_copies(site)
    shots = run_replay(replay, work / "replay")
    one_word = work / "one_word" / "BESEDE.TXT"
    one_word.parent.mkdir(parents=True, exist_ok=True)
    one_word.write_bytes(ONE_WORD)
    new_site = rebuilt_site(site, source_dir, work)

    host = Host()
    host.serve(FOLDER, site)
    host.serve(BARE_FOLDER, site, missing=[WORKER])
    browser = Browser(work / "profile")
    try:
        page = host.url(FOLDER)
        browser.open(page)
        browser.wait_until("return !document.getElementById('prompt')"
                           ".hidden", "the start prompt")
        wait_for_worker(browser)
        check_install(browser, host)
        old_cache = check_cache(browser, site, host)
        browser.upload("import-file", one_word)
        browser.wait_until("return document.getElementById('status')"
                           ".textContent.startsWith('Uvožena')", "the import")
        browser.click("sound")
        say(f"first visit: worker active, cache {old_cache!r}")

        host.stop()
        try:
            urllib.request.urlopen(page, timeout=2)
            fail("the host still answers after it stopped")
        except OSError:
            pass
        browser.open(page)
        if not browser.script("return navigator.serviceWorker.controller "
                              "!== null"):
            fail("the offline page is not the worker's")
        start_game(browser)
        time.sleep(1)
        play_round(browser, shots)
        browser.wait_until("return document.getElementById('prompt')"
                           ".hidden", "the prompt to stay away")
        if stored_file(browser) != AFTER_ROUND:
            fail(f"offline the own word was not stored: "
                 f"{stored_file(browser)!r}")
        say("offline: the page loaded from the worker and played a round")

        check_half_upload(browser, site, new_site, host, old_cache)
        check_update(browser, site, new_site, host, old_cache)
        check_one_build(browser, host)
        check_without_worker(browser, host)
        check_no_take_over_while_playing(
            browser, new_site, rebuilt_site(site, source_dir, work, 3), host)
    except TestFailure as failure:
        return report_failure(browser, failure, work)
    finally:
        browser.quit()
        host.stop()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
