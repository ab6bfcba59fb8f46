# SPDX-License-Identifier: GPL-2.0-or-later
"""The page's audits, run as a web developer runs them, on the site as
built and served by a host that compresses as static hosts do
(web_static_host.py):

- Lighthouse, on its mobile and its desktop form factor, with Debian's
  Chromium: accessibility, best practices and SEO score 100 on both, with
  every audit that failed named; of performance, what is no clock's
  reading must hold (no layout shift at all, every text file and the wasm
  compressed), while the score itself, a timing, is printed for the
  record.
- The first paint, on phones and tablets upright and on their side and
  on desktop windows of every form of the bar (FIRST_PAINTS): the start
  prompt, the bar and the picture's place as the HTML and CSS alone lay
  them out (the page without its script); once the module has come, each
  where it was (no layout shift), the canvas in the picture's place, and
  the prompt the page's largest paint; with its HTML in two parts, the
  rest from the bar on late as a slow network brings it, no layout shift
  either; a key pressed before the module is ready (its wasm held back
  by the host) starts the game once it is.
- axe-core in the page on a phone and on a desktop: no violation on the
  start screen, in a round, on the statistics, in the word dialog and in
  the opened "⋯" menu, nor a name that may not hold a control's visible
  text (label-content-name-mismatch, which axe leaves for review).

Usage: web_audit.py SITE_DIR TOOLS_DIR WORK_DIR
(TOOLS_DIR: where tools/audit_tools.sh installed Lighthouse and axe-core)
"""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_browser import CHROMIUM, Browser  # noqa: E402
from web_engine import TestFailure, report_failure  # noqa: E402
from web_page import LETTER, TYPED  # noqa: E402
from web_first_paint import (check_first_paint,  # noqa: E402
                             check_page_in_parts, scriptless_copy,
                             wait_for_prompt)
from web_static_host import StaticHost  # noqa: E402

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
# The timings behind the performance score, printed with it.
METRICS = ["first-contentful-paint", "largest-contentful-paint",
           "total-blocking-time", "speed-index"]
MUST_BE_FULL = ["accessibility", "best-practices", "seo"]

PHONE = {"width": 412, "height": 823, "deviceScaleFactor": 1.75,
         "mobile": True}
DESKTOP = {"width": 1350, "height": 940, "deviceScaleFactor": 1,
           "mobile": False}
TABLET = {"width": 768, "height": 1024, "deviceScaleFactor": 2,
          "mobile": True}
# A desktop window low enough to fold the bar into its menu.
LOW_DESKTOP = {"width": 600, "height": 300, "deviceScaleFactor": 1,
               "mobile": False}
# The first paint's devices: where the keys go under the picture or
# beside it, whole device pixels a screen pixel or a fraction, the bar on
# one line, on two or folded.
FIRST_PAINTS = [
    ("phone", PHONE), ("tablet", TABLET), ("desktop", DESKTOP),
    ("phone on its side", {**PHONE, "width": 823, "height": 412}),
    # A stage lower than a keyboard and a quarter picture: half of it
    # for the keys below, or the keys beside.
    ("small phone on its side", {"width": 640, "height": 360,
                                 "deviceScaleFactor": 3, "mobile": True}),
    # Whole device pixels a screen pixel: the picture 480 px high, not
    # all the room above the keys.
    ("tablet on its side", {**TABLET, "width": 1024, "height": 768}),
    # Three device pixels of the 2.625 a CSS pixel hold the picture to
    # the keyboard's side only when the sheet rounds as the module does.
    ("wide tablet on its side", {"width": 1267, "height": 780,
                                 "deviceScaleFactor": 2.625,
                                 "mobile": True}),
    ("low desktop window", LOW_DESKTOP),
    # The bar on two lines where it was once folded, and where its
    # buttons miss one line by a few pixels.
    ("narrow desktop window", {**DESKTOP, "width": 700, "height": 900}),
    ("desktop window a bar wide", {**DESKTOP, "width": 833, "height": 700}),
]
# Results axe leaves for review that are faults here all the same.
REVIEWED = ["label-content-name-mismatch", "region"]


def fail(message):
    raise TestFailure(message)


def say(text):
    print(text, flush=True)


def lighthouse(tools, url, form, work):
    """One Lighthouse run; its report as a dictionary."""
    report = work / f"lighthouse-{form}.json"
    command = ["node", str(tools / "node_modules/lighthouse/cli/index.js"),
               url, "--quiet", "--output=json", f"--output-path={report}",
               "--save-assets",
               "--only-categories=" + ",".join(CATEGORIES),
               "--chrome-flags=--headless=new --no-sandbox --disable-gpu "
               f"--user-data-dir={work / ('lighthouse-profile-' + form)}"]
    if form == "desktop":
        command.append("--preset=desktop")
    environment = dict(os.environ, CHROME_PATH=CHROMIUM,
                       HOME=str(work / "home"))
    (work / "home").mkdir(exist_ok=True)
    done = subprocess.run(command, capture_output=True, timeout=240,
                          env=environment)
    if done.returncode != 0 or not report.exists():
        fail(f"Lighthouse ({form}) failed: "
             f"{done.stderr.decode(errors='replace')[-2000:]}")
    found = json.loads(report.read_text(encoding="utf-8"))
    found["pelomir-trace"] = str(report.with_name(report.stem + "-0.trace.json"))
    return found


def console_errors(report):
    """What each error in the console said, and where it came from."""
    items = report["audits"]["errors-in-console"].get("details", {})
    return [f"{item.get('source')}: {item.get('description')} "
            f"({item.get('url') or item.get('sourceLocation') or ''})"
            for item in items.get("items", [])]


def layout_shifts(report):
    """The trace's layout shifts: when, how much, which boxes moved from where to where."""
    try:
        trace = json.loads(Path(report["pelomir-trace"]).read_text(
            encoding="utf-8"))
    except (OSError, ValueError) as error:
        return [f"no trace to show them ({error})"]
    events = trace["traceEvents"] if isinstance(trace, dict) else trace
    start = min((e["ts"] for e in events
                 if e.get("name") == "navigationStart"), default=0)
    shifts = []
    for event in events:
        if event.get("name") != "LayoutShift":
            continue
        data = event.get("args", {}).get("data", {})
        moved = [f"{node.get('old_rect')}->{node.get('new_rect')}"
                 for node in data.get("impacted_nodes", [])]
        shifts.append(f"at {(event['ts'] - start) / 1000:.0f} ms score "
                      f"{data.get('score')} input "
                      f"{data.get('had_recent_input')}: {', '.join(moved)}")
    return shifts


def failed_audits(report, category):
    """The audits of a category that did not pass, with what they say."""
    audits = report["audits"]
    found = []
    for ref in report["categories"][category]["auditRefs"]:
        audit = audits[ref["id"]]
        if audit.get("scoreDisplayMode") in ("notApplicable", "manual",
                                             "informative", "error"):
            continue
        if audit.get("score") is not None and audit["score"] < 1:
            shown = audit.get("displayValue") or audit["score"]
            found.append(f"{ref['id']} ({shown})")
    return found


def check_lighthouse(report, form):
    scores = {name: report["categories"][name]["score"]
              for name in CATEGORIES}
    if report.get("runtimeError"):
        fail(f"Lighthouse ({form}): {report['runtimeError']}")
    problems = []
    for name in MUST_BE_FULL:
        if scores[name] != 1:
            problems.append(f"{name} {scores[name]}: "
                            f"{failed_audits(report, name)}")
    errors = console_errors(report)
    if errors:
        problems.append(f"errors in the console: {errors}")
    audits = report["audits"]
    shift = audits["cumulative-layout-shift"]["numericValue"]
    if shift != 0:
        problems.append(f"the layout shifts ({shift}): "
                        f"{layout_shifts(report)}")
    if audits["uses-text-compression"]["score"] != 1:
        problems.append("text sent uncompressed: "
                        f"{audits['uses-text-compression'].get('details')}")
    if problems:
        fail(f"Lighthouse ({form}): " + "; ".join(problems))
    slow = failed_audits(report, "performance")
    metrics = ", ".join(
        f"{name} {audits[name].get('displayValue')}" for name in METRICS)
    say(f"Lighthouse {form}: " +
        ", ".join(f"{name} {round(scores[name] * 100)}"
                  for name in CATEGORIES) +
        f" ({metrics}); performance audits not passed: {slow or 'none'}; "
        "no layout shift, everything compressed")
    return scores


def check_served(host):
    """What the host gave: every text file and the wasm as its gzip copy."""
    given = dict(host.requests)
    for name in ["index.html", "page.css", "start.js", "pelomir.js",
                 "pelomir.wasm"]:
        if given.get(name) != "gzip":
            fail(f"{name} was served as {given.get(name)!r}, not gzip")


AXE_RUN = """
return axe.run(document, {resultTypes: ['violations', 'incomplete']})
  .then((r) => ({
    violations: r.violations.map((v) => ({id: v.id, help: v.help,
        nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5)})),
    incomplete: r.incomplete.filter((v) => arguments[0].includes(v.id))
        .map((v) => ({id: v.id,
            nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5)}))}));
"""


class Axe:
    def __init__(self, browser, tools):
        self.browser = browser
        self.source = (tools / "node_modules/axe-core/axe.min.js").read_text(
            encoding="utf-8")

    def check(self, what):
        """axe on the page as it is now: nothing to report."""
        browser = self.browser
        if not browser.script("return typeof axe === 'object'"):
            browser.script(self.source + "\nreturn true;")
        result = browser.script(AXE_RUN, REVIEWED)
        found = result["violations"] + result["incomplete"]
        if found:
            fail(f"axe on {what}: {found}")
        say(f"axe: nothing on {what}")


def emulate(browser, metrics):
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   metrics)
    browser.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
        "enabled": metrics["mobile"],
        "maxTouchPoints": 5 if metrics["mobile"] else 1})


def check_screens(browser, axe, url, device):
    """The start screen, a round, the statistics, the dialog, the menu."""
    browser.open(url)
    wait_for_prompt(browser)
    axe.check(f"the start screen ({device})")
    browser.key("x")
    browser.wait_until("return pelomir.timings().firstPicture > 0",
                       "the game's first picture")
    time.sleep(LETTER)
    for name in ["F2", "k", "r", "t", "Enter"]:
        browser.key(name)
        time.sleep(TYPED)
    time.sleep(LETTER)
    browser.key("k")
    time.sleep(LETTER)
    axe.check(f"a round ({device})")
    for name in ["r", "t"]:
        browser.key(name)
        time.sleep(LETTER)
    browser.key("Esc")
    browser.wait_until("return document.getElementById('screen')"
                       ".getAttribute('aria-label').startsWith('Konec igre')",
                       "the statistics", seconds=15)
    axe.check(f"the statistics ({device})")
    browser.script("document.getElementById('send').click()")
    browser.wait_until("return document.getElementById('send-word').open",
                       "the word dialog")
    axe.check(f"the word dialog ({device})")
    browser.script("document.getElementById('send-word-close').click()")
    browser.wait_until("return !document.getElementById('send-word').open",
                       "the dialog to close")


def check_early_key(browser, host, url):
    """A key that answers the prompt before the module is ready starts
    the game as soon as it is, with no second key."""
    cdp = browser.driver.execute_cdp_cmd
    browser.open("about:blank")
    cdp("Storage.clearDataForOrigin", {"origin": host.origin,
                                       "storageTypes": "all"})
    host.hold("pelomir.wasm")
    try:
        browser.open(url)
        browser.wait_until("return typeof Page !== 'undefined'",
                           "the page's scripts before the wasm")
        browser.key("x")
        early = browser.script(
            "return [Module.gameReady === true, Page.started(), "
            "document.getElementById('loading').hidden]")
    finally:
        host.release()
    if early != [False, False, False]:
        fail(f"before the wasm came the page was [ready, started, prompt "
             f"gone] {early}")
    browser.wait_until("return Page.started() && pelomir.timings()"
                       ".firstPicture > 0", "the game the early key started",
                       seconds=20)
    say("a key before the module was ready started the game once it was")


def check_menu(browser, axe, url, device):
    browser.open(url)
    wait_for_prompt(browser)
    if not browser.script("return document.getElementById('bar')"
                          ".classList.contains('folded')"):
        fail(f"the bar is not folded on the {device}")
    browser.script("document.getElementById('menu').click()")
    browser.wait_until("return document.getElementById('bar')"
                       ".classList.contains('open')", "the open menu")
    axe.check(f"the open menu ({device})")


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site_dir, tools, work = Path(argv[1]), Path(argv[2]), Path(argv[3])
    host = StaticHost(site_dir)
    url = f"{host.origin}/"
    bare = StaticHost(scriptless_copy(site_dir, work))
    browser = None
    try:
        scores = {form: check_lighthouse(lighthouse(tools, url, form, work),
                                         form)
                  for form in ("mobile", "desktop")}
        browser = Browser(work / "profile")
        for device, metrics in FIRST_PAINTS:
            emulate(browser, metrics)
            say(check_first_paint(browser, f"{bare.origin}/", url, device))
        check_served(host)
        # (Its HTML sent as it is, to be cut in two.)
        for device, metrics in [("phone", PHONE), ("desktop", DESKTOP)]:
            emulate(browser, metrics)
            say(check_page_in_parts(browser, host, url, device))
        emulate(browser, DESKTOP)
        check_early_key(browser, host, url)
        axe = Axe(browser, tools)
        for device, metrics in [("phone", PHONE), ("desktop", DESKTOP)]:
            emulate(browser, metrics)
            check_screens(browser, axe, url, device)
        for device, metrics in [("phone", PHONE),
                                ("low desktop window", LOW_DESKTOP)]:
            emulate(browser, metrics)
            check_menu(browser, axe, url, device)
    except TestFailure as failure:
        if browser is None:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        return report_failure(browser, failure, work)
    finally:
        if browser is not None:
            browser.quit()
        host.close()
        bare.close()
    say("scores: " + "; ".join(
        f"{form} " + " ".join(f"{k}={round(v * 100)}" for k, v in s.items())
        for form, s in scores.items()))
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
