#!/usr/bin/env python3
"""The browser build beside the desktop build, in one run on the same cores: the page's files
(raw and gzip), the page's start (load to the menu's first frame, load to level 1's first frame),
level 1 at Low on a phone's screen (844 x 390 at a pixel ratio of 3: 2532 x 1170 pixels) in
headless chromium (SwiftShader; at Low its canvas holds fewer pixels than the screen, and the
bench prints how many) against the desktop build in a window of the screen's pixel size under Xvfb
(llvmpipe), and the bot's headless level-1 frame cost in the page against the native one.

Usage: web_vs_desktop.py SITE_DIR CITYGAME CORES [DISPLAY_NUMBER]
  e.g. web_vs_desktop.py build-web/site build/app/citygame 12,13 142
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium_page import HEIGHT, RATIO, WIDTH, Page, browser_session  # noqa: E402

SECONDS = 10  # seconds of level 1 counted, after 3 s to settle
SEED = 1


def files(site):
    print("%-24s %12s %12s" % ("file", "raw bytes", "gzip -9"))
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        print("%-24s %12d %12d" % (name, len(data), len(gzip.compress(data, 9))))


def browser_figures(site, cores, out):
    figures = {}
    with browser_session(site, out, ("taskset", "-c", cores)) as (browser, origin, _):
        page = Page(browser, "about:blank")
        for name, query in (("menu", "index.html"), ("level 1", "index.html?scene=1&quality=low")):
            page.navigate("%s/%s" % (origin, query))
            figures["load to the first frame of the " + name] = page.wait_for(
                name, lambda: page.evaluate("window.citygameFirstFrame"), 120)
        time.sleep(3)
        f0, t0 = page.evaluate("[window.citygameFrames, performance.now()]")
        time.sleep(SECONDS)
        f1, t1 = page.evaluate("[window.citygameFrames, performance.now()]")
        figures["level 1 FPS"] = (f1 - f0) * 1000.0 / (t1 - t0)
        figures["canvas"] = page.evaluate("[Module.canvas.width, Module.canvas.height]")
        page.screenshot(os.path.join(out, "browser_level1.png"))
        page.navigate("%s/index.html?autoplay&headless&scene=1&seed=%d" % (origin, SEED))
        page.run_to_exit("the bot", 900)
        summary = [t for t in page.lines() if re.search(r"in [0-9.]+ s of game time", t)][-1]
        frames = float(re.search(r"in ([0-9.]+) s of game time", summary).group(1)) * 60
        figures["bot ms a frame"] = page.evaluate("window.citygameBusy") / frames
        figures["bot summary"] = summary
    return figures


def desktop_figures(citygame, cores, display, out):
    figures = {}
    xvfb = subprocess.Popen(["Xvfb", ":%s" % display, "-screen", "0", "2560x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        env = dict(os.environ, DISPLAY=":%s" % display, SDL_AUDIODRIVER="dummy")
        with tempfile.TemporaryDirectory() as data:
            run = subprocess.run(["taskset", "-c", cores, citygame, "--scene", "1", "--quality", "low", "--window",
                                  "%dx%d" % (WIDTH * RATIO, HEIGHT * RATIO), "--seconds", str(SECONDS + 3),
                                  "--data-dir", data], env=env, capture_output=True, text=True, timeout=300)
        line = [t for t in (run.stdout + run.stderr).splitlines() if "FPS after the first" in t]
        figures["level 1 FPS"] = float(re.search(r"(\d+) FPS after the first", line[-1]).group(1)) if line else 0
    finally:
        xvfb.terminate()
        xvfb.wait()
    with tempfile.TemporaryDirectory() as data:
        started = time.time()
        run = subprocess.run(["taskset", "-c", cores, citygame, "--headless", "--autoplay", "--scene", "1", "--seed",
                              str(SEED), "--data-dir", data], capture_output=True, text=True, timeout=900)
        wall = time.time() - started
    summary = [t for t in run.stdout.splitlines() if re.search(r"in [0-9.]+ s of game time", t)][-1]
    frames = float(re.search(r"in ([0-9.]+) s of game time", summary).group(1)) * 60
    figures["bot ms a frame"] = wall * 1000.0 / frames
    figures["bot summary"] = summary
    return figures


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    site, citygame, cores = sys.argv[1:4]
    display = sys.argv[4] if len(sys.argv) == 5 else "142"
    out = tempfile.mkdtemp(prefix="web_vs_desktop-")
    files(site)
    web = browser_figures(site, cores, out)
    desk = desktop_figures(citygame, cores, display, out)
    print("\non cores %s, level 1 at Low on a %dx%d screen (the page's canvas %dx%d, the desktop's window %dx%d):" % (
        cores, WIDTH * RATIO, HEIGHT * RATIO, web["canvas"][0], web["canvas"][1], WIDTH * RATIO, HEIGHT * RATIO))
    for key in ("load to the first frame of the menu", "load to the first frame of the level 1"):
        print("  page %-40s %8.0f ms" % (key, web[key]))
    print("  %-45s browser %6.1f   desktop %6.1f   ratio %.2f" % (
        "level 1 FPS (goal: browser >= 0.7x desktop)", web["level 1 FPS"], desk["level 1 FPS"],
        web["level 1 FPS"] / desk["level 1 FPS"] if desk["level 1 FPS"] else 0))
    print("  %-45s browser %6.3f   native  %6.3f   ratio %.2f" % (
        "bot headless ms a frame (goal: <= 2x)", web["bot ms a frame"], desk["bot ms a frame"],
        web["bot ms a frame"] / desk["bot ms a frame"]))
    print("  browser: " + web["bot summary"])
    print("  native:  " + desk["bot summary"])
    print("  (screenshots and chromium's log in %s)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
