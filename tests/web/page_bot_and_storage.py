#!/usr/bin/env python3
"""The page's bot, stored progress and offline start in headless chromium: the autoplay bot wins
level 1 in the page on two seeds (`?autoplay&headless&scene=1&seed=N`: its frames advance inside
the page's animation frame, several a call, none drawn; its summary line and exit status read
from the page), the progress it earned is in the data folder after a reload (the page's IndexedDB,
read back before the game starts), and with the server stopped a second visit still starts (the
service worker's copy). Prints the bot's frame cost in the page.

Usage: page_bot_and_storage.py SITE_DIR OUTPUT_DIR   (exit 77 when the site is not built or chromium
  is missing)
"""
import json
import re
import socket
import sys

from chromium_page import Page, browser_session, fail, fail_on_console_errors

SEEDS = (1, 2)
FRAME_DT = 1.0 / 60.0  # the bot's default frame time


def bot_run(page, origin, seed):
    page.navigate("%s/index.html?autoplay&headless&scene=1&seed=%d" % (origin, seed))
    code = page.run_to_exit("the bot's run of seed %d" % seed, 900)
    summary = next((t for t in page.lines() if t.startswith("autoplay: won") or t.startswith("autoplay: lost") or
                    t.startswith("autoplay: did not finish")), None)
    if not summary:
        fail("seed %d: no summary line; the page said:\n  %s" % (seed, page.said()))
    busy = page.evaluate("window.citygameBusy")
    game_seconds = float(re.search(r"in ([0-9.]+) s of game time", summary).group(1))
    frames = game_seconds / FRAME_DT
    print("seed %d: exit %d, %s" % (seed, code, summary))
    print("seed %d: %.0f frames in %.1f s of the page's frame calls: %.3f ms a frame" %
          (seed, frames, busy / 1000.0, busy / frames), flush=True)
    if code != 0:
        fail("the bot did not win level 1 on seed %d (exit %d)" % (seed, code))
    fail_on_console_errors(page)
    # The progress is stored once no store of the data folder is under way (a second win of
    # level 1 changes nothing, so nothing is written then).
    page.wait_for("the data folder stored", lambda: page.evaluate(
        "!Module.citygameStoreState || !Module.citygameStoreState.busy"), 30)


def stored_prefs(page):
    text = page.evaluate("(() => { try { return FS.readFile('/citygame-data/prefs.json', {encoding: 'utf8'}); }"
                         " catch (e) { return null; } })()")
    return json.loads(text) if text else None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    site, out = sys.argv[1:]
    with browser_session(site, out) as (browser, origin, server):
        port = server.server_address[1]
        page = Page(browser, "about:blank")
        for seed in SEEDS:
            bot_run(page, origin, seed)

        # A reload: the data folder comes back from IndexedDB before the game reads it.
        page.navigate(origin + "/index.html")
        page.wait_for("the menu's first frame", lambda: page.evaluate("window.citygameFirstFrame"), 120)
        prefs = stored_prefs(page)
        print("after a reload the stored preferences are %s" % json.dumps(prefs))
        if not prefs or prefs.get("progress", 0) < 1:  # level 1 (build index 1) won
            fail("the progress of the won level 1 did not survive the reload (prefs: %s)" % prefs)

        # The service worker has kept every file: with the server stopped the page starts.
        cached = page.evaluate("navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => "
                               "Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))"
                               ".then((lists) => lists.flat().map((r) => r.url))", await_promise=True)
        print("the service worker keeps %d files" % len(cached))
        server.shutdown()
        server.server_close()
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                fail("the server still answers")
        page.navigate(origin + "/index.html")
        page.wait_for("the menu's first frame with the server stopped",
                      lambda: page.evaluate("window.citygameFirstFrame"), 120)
        print("with the server stopped the page started: the menu's first frame at %.0f ms" %
              page.evaluate("window.citygameFirstFrame"))
        if stored_prefs(page) != prefs:
            fail("the offline visit did not see the stored preferences")
        fail_on_console_errors(page)
        print("passed: the bot won level 1 on seeds %s in the page, the progress survived a reload, the page "
              "started offline" % ", ".join(map(str, SEEDS)))
        return 0


if __name__ == "__main__":
    sys.exit(main())
