#!/usr/bin/env python3
"""The project's scenario files run in the page (`index.html?script=NAME`, from the page's packed
copy of tests/scenarios) in headless chromium: each must end with the exit status the native suite
expects of it (0: every expectation held; tests/CMakeLists.txt runs them natively), each with a
data folder of its own (the page's IndexedDB is cleared before each, as each native run gets a
fresh folder). The pictures a scenario's `screenshot` lines take are the canvas's size: the page's
CSS size at the pixel ratio the game logged when it opened its drawing ("drawing with ..., W x H
pixels"). Prints each scenario's status, time and last line.

Usage: page_scenarios.py SITE_DIR SCENARIO_DIR OUTPUT_DIR   (exit 77 when the site is not built or
  chromium is missing)
"""
import os
import re
import sys
import time

from chromium_page import HEIGHT, WIDTH, Page, browser_session, console_errors, fail

EXPECTED = 0  # the native suite's status for every scenario file
# The pictures in the data folder, as [name, width, height] from their PNG headers.
PICTURES = """(() => {
  const dir = "/citygame-data";
  return FS.readdir(dir).filter((n) => n.endsWith(".png")).map((n) => {
    const b = FS.readFile(dir + "/" + n);
    const word = (at) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
    return [n, word(16), word(20)];
  });
})()"""


def screenshot_names(path):
    """The pictures the scenario file's `screenshot` lines take (the Space key's camera picture is
    another: its size is asked for)."""
    with open(path) as f:
        return {line.split()[1] for line in f if line.split()[:1] == ["screenshot"] and len(line.split()) > 1}


def picture_problems(pictures, lines):
    """The scenario's screenshots of another size than the canvas the game drew on, and surfaces
    that were not the page's CSS size at some pixel ratio."""
    surfaces = set()
    problems = []
    for text in lines:
        m = re.match(r"drawing with .*, (\d+) x (\d+) pixels$", text)
        if m:
            w, h = int(m.group(1)), int(m.group(2))
            surfaces.add((w, h))
            if w * HEIGHT != h * WIDTH or w % WIDTH:
                problems.append("a drawing surface of %d x %d is not the page's %d x %d at a pixel ratio" %
                                (w, h, WIDTH, HEIGHT))
    for name, w, h in pictures:
        if (w, h) not in surfaces:
            problems.append("%s is %d x %d; the canvas was %s" % (
                name, w, h, " or ".join("%d x %d" % s for s in sorted(surfaces)) or "never opened"))
    return problems


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, scenarios, out = sys.argv[1:]
    names = sorted(n for n in os.listdir(scenarios) if n.endswith(".scenario"))
    failed = []
    with browser_session(site, out) as (browser, origin, server):
        page = Page(browser, "about:blank")
        for name in names:
            page.navigate("about:blank")
            page.clear_storage(origin)
            page.navigate("%s/index.html?script=%s" % (origin, name))
            started = time.time()
            code = page.run_to_exit(name, 600)
            lines = page.lines()
            with open(os.path.join(out, name + ".log"), "w") as f:
                f.write("\n".join(lines) + "\n")
            summary = next((t for t in reversed(lines) if "expectations held" in t), lines[-1] if lines else "")
            print("%-36s exit %d (native: %d) in %5.1f s  %s" % (name, code, EXPECTED, time.time() - started,
                                                               summary), flush=True)
            shots = screenshot_names(os.path.join(scenarios, name))
            pictures = [p for p in page.evaluate(PICTURES) or [] if p[0] in shots]
            if pictures:
                print("    pictures: " + ", ".join("%s %d x %d" % tuple(p) for p in pictures))
            errors = console_errors(page) + picture_problems(pictures, lines)
            if code != EXPECTED or errors:
                failed.append(name)
                for t in [t for t in lines if ":" in t and "expect" in t.lower()][-5:] + errors[-5:]:
                    print("    " + t)
    if failed:
        fail("%d of %d scenarios ended otherwise than natively: %s" % (len(failed), len(names), ", ".join(failed)))
    print("passed: all %d scenario files ended as natively" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
