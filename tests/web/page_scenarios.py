#!/usr/bin/env python3
"""The project's scenario files run in the page (`index.html?script=NAME`, from the page's packed
copy of tests/scenarios) in headless chromium: each must end with the exit status the native suite
expects of it (0: every expectation held; tests/CMakeLists.txt runs them natively), each with a
data folder of its own (the page's IndexedDB is cleared before each, as each native run gets a
fresh folder). Prints each scenario's status, time and last line.

Usage: page_scenarios.py SITE_DIR SCENARIO_DIR OUTPUT_DIR   (exit 77 when the site is not built or
  chromium is missing)
"""
import os
import sys
import tempfile
import time

from chromium_page import Chromium, Page, chromium_or_skip, console_errors, fail, serve

EXPECTED = 0  # the native suite's status for every scenario file


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, scenarios, out = sys.argv[1:]
    binary = chromium_or_skip(site)
    os.makedirs(out, exist_ok=True)
    names = sorted(n for n in os.listdir(scenarios) if n.endswith(".scenario"))
    server = serve(site)
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    failed = []
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        browser = Chromium(binary, profile, os.path.join(out, "chromium.log"))
        try:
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
                errors = console_errors(page)
                if code != EXPECTED or errors:
                    failed.append(name)
                    for t in [t for t in lines if ":" in t and "expect" in t.lower()][-5:] + errors[-5:]:
                        print("    " + t)
        finally:
            browser.stop()
            server.shutdown()
    if failed:
        fail("%d of %d scenarios ended otherwise than natively: %s" % (len(failed), len(names), ", ".join(failed)))
    print("passed: all %d scenario files ended as natively" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
