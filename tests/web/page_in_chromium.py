#!/usr/bin/env python3
"""The browser build in a real browser: headless chromium (SwiftShader's WebGL 2, no GPU) at a
phone's size (844 x 390 at a pixel ratio of 3, touch) opens the page served on localhost. The menu
must draw (its colours read from a screenshot), a tap on PLAY and one on the level 1 tile must
start level 1 (the game's log line for it, and a screenshot no longer the menu), and the console
must show no error. Chromium is driven through its DevTools protocol over a pipe (stdlib only).

Usage: page_in_chromium.py SITE_DIR MENU_SCENE OUTPUT_DIR   (MENU_SCENE: content/scenes/menu.json,
  where the buttons' places are read)
  (exit 77 when the site is not built, scripts/web.sh builds it, or chromium is missing)
Prints the page's figures: the time from navigation to the menu's first frame and to level 1.
"""
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
WIDTH, HEIGHT, RATIO = 844, 390, 3
# The menu's colours: the night background and the title's gold (content/scenes/menu.json), the
# PLAY button's orange (the menu's button style).
BACKGROUND = (0x0D, 0x14, 0x24)
TITLE = (0xFF, 0xD1, 0x66)
PLAY = (0xF0, 0x93, 0x2B)


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


class Picture:
    """A PNG as chromium writes it (8-bit RGB or RGBA, not interlaced)."""

    def __init__(self, data):
        assert data[:8] == b"\x89PNG\r\n\x1a\n"
        pos, idat = 8, b""
        while pos < len(data):
            length, tag = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if tag == b"IHDR":
                self.width, self.height, depth, kind = struct.unpack(">IIBB", body[:10])
                assert depth == 8 and kind in (2, 6), "unexpected PNG format"
                self.channels = 3 if kind == 2 else 4
            elif tag == b"IDAT":
                idat += body
            pos += 12 + length
        raw = zlib.decompress(idat)
        stride, n = self.width * self.channels, self.channels
        rows, prev, pos = [], bytearray(stride), 0
        for _ in range(self.height):
            kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
            pos += 1 + stride
            for i in range(stride):
                a = line[i - n] if i >= n else 0
                b = prev[i]
                c = prev[i - n] if i >= n else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 2:
                    line[i] = (line[i] + b) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line))
            prev = line
        self.rows = rows

    def pixel(self, x, y):
        i = x * self.channels
        return tuple(self.rows[y][i:i + 3])

    def share(self, test, step=4):
        """The share of sampled pixels passing `test`."""
        hits = total = 0
        for y in range(0, self.height, step):
            for x in range(0, self.width, step):
                total += 1
                hits += bool(test(*self.pixel(x, y)))
        return hits / total


def near(colour, tolerance=24):
    return lambda r, g, b: max(abs(r - colour[0]), abs(g - colour[1]), abs(b - colour[2])) <= tolerance


class Chromium:
    """Headless chromium with its DevTools protocol on fds 3 (commands in) and 4 (replies out)."""

    def __init__(self, binary, profile, log_path):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def wire_pipes():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            [binary, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--user-data-dir=" + profile, "--no-first-run", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=wire_pipes, pass_fds=(3, 4))
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.on_timeout = lambda method: fail("chromium did not answer " + method)
        self.next_id = 0
        self.replies = {}
        self.events = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self.from_chrome, 1 << 16)
            if not chunk:
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                m = json.loads(message)
                with self.cond:
                    if "id" in m:
                        self.replies[m["id"]] = m
                    else:
                        self.events.append(m)
                    self.cond.notify_all()

    def call(self, method, session=None, timeout=90, **params):
        with self.cond:
            self.next_id += 1
            mid = self.next_id
        message = {"id": mid, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        end = time.time() + timeout
        with self.cond:
            while mid not in self.replies:
                if not self.cond.wait(max(0.0, end - time.time())) and time.time() >= end:
                    self.on_timeout(method)
            reply = self.replies.pop(mid)
        if "error" in reply:
            fail("%s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Page:
    """One tab of the page, with what its console said."""

    def __init__(self, browser, url):
        self.browser = browser
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        # A tab in the background gets no animation frames: this one is in front.
        self.call("Page.bringToFront")
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.on_timeout = lambda method: fail("the page did not answer %s; the console said:\n  %s" %
                                                 (method, self.said()))
        self.call("Page.navigate", url=url)

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def console(self):
        """(level, text) of everything the page logged so far."""
        lines = []
        with self.browser.cond:
            events = list(self.browser.events)
        for e in events:
            if e.get("sessionId") != self.session:
                continue
            p = e.get("params", {})
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                lines.append((p.get("type"), text))
            elif e["method"] == "Runtime.exceptionThrown":
                lines.append(("error", p["exceptionDetails"].get("exception", {}).get("description", "exception")))
            elif e["method"] == "Log.entryAdded":
                lines.append((p["entry"]["level"], p["entry"]["text"]))
        return lines

    def wait_for(self, what, test, timeout):
        end = time.time() + timeout
        while time.time() < end:
            value = test()
            if value:
                return value
            time.sleep(0.1)
        fail("timed out waiting for %s; the console said:\n  %s" % (what, self.said()))

    def said(self):
        return "\n  ".join("%s: %s" % line for line in self.console()[-20:])

    def screenshot(self, path):
        import base64
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return Picture(data)

    def frames(self):
        return self.evaluate("window.citygameFrames || 0")

    def wait_frames(self, count, timeout=60):
        """Until the game has run `count` more frames (a slow machine runs few a second)."""
        target = self.frames() + count
        self.wait_for("%d frames" % count, lambda: self.frames() >= target, timeout)

    def tap(self, x, y):
        """A finger down at (x, y) in the page's CSS pixels, held for a few of the game's frames
        (the game must see it down before it sees it up), then lifted."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
        self.wait_frames(3)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


def place_in_menu(scene, name):
    """Where the object `name` sits in the menu, in interface units from the screen's centre
    (x right, y down), and its size: its own and its parents' anchored positions added up. Every
    object on the way is centre-anchored or fills its parent, as the menu lays its panels out."""
    def chain(node, path):
        if isinstance(node, dict):
            path = path + ([node] if "name" in node else [])
            if node.get("name") == name:
                return path
            children = node.get("children", node.get("objects", []))
            return chain(children, path)
        for child in node if isinstance(node, list) else []:
            found = chain(child, path)
            if found:
                return found
        return None

    x = y = 0.0
    size = None
    for node in chain(scene, []) or fail("the menu has no " + name):
        for c in node.get("components", []):
            if c.get("type") != "RectTransform":
                continue
            fills = c.get("anchorMin") == [0, 0] and c.get("anchorMax") == [1, 1]
            if not fills and (c.get("anchorMin") != [0.5, 0.5] or c.get("anchorMax") != [0.5, 0.5]):
                fail("%s: %s is not centre-anchored; the test cannot place it" % (name, node["name"]))
            px, py = c.get("anchoredPosition", [0, 0])
            x, y, size = x + px, y - py, c.get("sizeDelta")
    return x, y, size


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def play_button(menu, x):
    """The PLAY button's top and bottom rows in the screenshot: the orange run down column `x`."""
    orange = near(PLAY)
    ys = [y for y in range(menu.height // 4, menu.height * 5 // 6) if orange(*menu.pixel(x, y))]
    if not ys:
        fail("no orange PLAY button in the middle of the menu")
    top = bottom = ys[0]
    while bottom + 1 < menu.height and orange(*menu.pixel(x, bottom + 1)):
        bottom += 1
    return top, bottom


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, out = sys.argv[1], sys.argv[3]
    with open(sys.argv[2]) as f:
        scene = json.load(f)
    play_x, play_y, play_size = place_in_menu(scene, "PlayButton")
    tile_x, tile_y, tile_size = place_in_menu(scene, "Level1")
    if not all(os.path.exists(os.path.join(site, f)) for f in ("index.html", "citygame.js", "citygame.wasm")):
        print("SKIPPED: no browser build in %s (scripts/web.sh builds it)" % site)
        return SKIP
    binary = shutil.which("chromium") or shutil.which("chromium-browser")
    if not binary:
        print("SKIPPED: no chromium")
        return SKIP
    os.makedirs(out, exist_ok=True)
    server = serve(site)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    with tempfile.TemporaryDirectory() as profile:
        browser = Chromium(binary, profile, os.path.join(out, "chromium.log"))
        try:
            page = Page(browser, url)
            first = page.wait_for("the menu's first frame", lambda: page.evaluate("window.citygameFirstFrame"), 120)
            print("page load to the menu's first frame: %.0f ms" % first, flush=True)
            for _, text in page.console():
                if text.startswith("drawing with"):
                    print("the game: " + text)
            time.sleep(1.5)  # the menu fades in
            menu = page.screenshot(os.path.join(out, "menu.png"))
            if (menu.width, menu.height) != (WIDTH * RATIO, HEIGHT * RATIO):
                fail("the screenshot is %dx%d, not the phone's %dx%d" % (menu.width, menu.height, WIDTH * RATIO,
                                                                         HEIGHT * RATIO))
            background, title, play = menu.share(near(BACKGROUND)), menu.share(near(TITLE, 40)), menu.share(near(PLAY))
            print("menu colours (share of the screen): background %.2f, title gold %.3f, PLAY orange %.3f" %
                  (background, title, play))
            if background < 0.3 or title < 0.005 or play < 0.03:
                fail("the menu's colours are missing (menu.png)")
            # The interface's scale from the button's height on screen, read left of its label;
            # the tile's place from the menu's layout at that scale.
            top, bottom = play_button(menu, menu.width // 2 - menu.width // 12)
            unit = (bottom - top + 1) / float(play_size[1]) / RATIO  # CSS pixels per interface unit
            cx, cy = WIDTH / 2, HEIGHT / 2
            page.tap(cx + play_x * unit, (top + bottom) / 2 / RATIO)
            tile = (cx + tile_x * unit, cy + tile_y * unit)
            edge = (int(tile[0] * RATIO), int((tile[1] - 0.4 * tile_size[1] * unit) * RATIO))  # above its label
            # The level panel comes in over a few frames; its level 1 tile is the menu's orange.
            page.wait_for("the level panel's orange level 1 tile", lambda: near(PLAY)(
                *page.screenshot(os.path.join(out, "levels.png")).pixel(*edge)), 60)
            page.wait_frames(10)
            loads_before = sum("loaded scene" in text for _, text in page.console())
            tapped_at = page.evaluate("performance.now()")
            page.tap(*tile)
            page.wait_for("level 1 to load", lambda: any("(build index 1)" in text for _, text in page.console()), 120)
            level_at = page.evaluate("performance.now()")
            print("the level 1 tile's tap to level 1 loaded: %.0f ms (scenes loaded before: %d)" %
                  (level_at - tapped_at, loads_before))
            frames_before, at_before = page.evaluate("[window.citygameFrames, performance.now()]")
            time.sleep(3.0)
            frames_after, at_after = page.evaluate("[window.citygameFrames, performance.now()]")
            print("level 1: %.1f frames a second over %.1f s" % ((frames_after - frames_before) * 1000.0 /
                                                                  (at_after - at_before), (at_after - at_before) / 1000))
            level = page.screenshot(os.path.join(out, "level1.png"))
            # Level 1's dark facades are near the menu's night blue, so the test is the drop from
            # the menu's share of it, not its absence.
            night = level.share(near(BACKGROUND))
            print("level 1: the menu's background colour covers %.2f of the screen (the menu: %.2f)" % (night, background))
            if night > 0.8 * background:
                fail("level 1's screenshot still looks like the menu (level1.png)")
            problems = [line for line in page.console() if line[0] in ("error", "assert")]
            warnings = [line for line in page.console() if line[0] in ("warning", "warn")]
            for level_name, text in warnings:
                print("console warning: " + text)
            if problems:
                fail("console errors:\n  " + "\n  ".join(text for _, text in problems))
            print("passed: the menu drew, PLAY and the level 1 tile started level 1, no console error")
            return 0
        finally:
            browser.stop()
            server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
