"""What the browser tests share: the page served on localhost, headless chromium (SwiftShader's
WebGL 2, no GPU) at a phone's size (844 x 390 at a pixel ratio of 3, touch) driven through its
DevTools protocol over a pipe (stdlib only), the page's console, and PNG screenshots read back.
"""
import base64
import contextlib
import functools
import http.server
import json
import math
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
LOW_RATIO = 1  # the canvas's pixels per CSS pixel at Low quality (QualitySettings::maxPixelDensity)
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
    """Headless chromium with its DevTools protocol on fds 3 (commands in) and 4 (replies out);
    `prefix` runs it under another command (taskset for a bench). Sound starts only after a
    user's gesture, as on a phone."""

    def __init__(self, binary, profile, log_path, prefix=()):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def wire_pipes():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            list(prefix) + [binary, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--user-data-dir=" + profile, "--no-first-run", "--mute-audio",
             "--autoplay-policy=user-gesture-required", "about:blank"],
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
        """Ends chromium (its helper processes may still be writing the profile for a moment:
        the tests' profile folders are removed with errors ignored)."""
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

    def navigate(self, url):
        """Loads `url` in this tab; what the console said before is forgotten."""
        with self.browser.cond:
            self.browser.events = [e for e in self.browser.events if e.get("sessionId") != self.session]
        self.call("Page.navigate", url=url)

    def clear_storage(self, origin):
        """Forgets what the page stored for `origin` (its IndexedDB: the game's data folder)."""
        self.call("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")

    def lines(self):
        """The game's output lines (console.log) so far."""
        return [text for level, text in self.console() if level == "log"]

    def run_to_exit(self, what, timeout):
        """Waits until the game's run has ended; its exit status."""
        return self.wait_for(what + " to end", lambda: self.evaluate(
            "window.Module && Module.citygameExit !== undefined ? [Module.citygameExit] : null"), timeout)[0]

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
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


def canvas_scale(canvas):
    """CSS pixels per interface unit of a Canvas component on the phone's page. The game's scaler
    works in the surface's pixels, which are CSS pixels times the canvas's pixel ratio, so the
    ratio cancels and taps in CSS pixels land on the same control whatever the canvas holds."""
    ref_w, ref_h = canvas["referenceResolution"]
    if canvas.get("expand"):
        return min(WIDTH / ref_w, HEIGHT / ref_h)
    match = canvas.get("matchWidthOrHeight", 0)
    return 2 ** ((1 - match) * math.log2(WIDTH / ref_w) + match * math.log2(HEIGHT / ref_h))


def control_place(content, template, path):
    """Where a control of an interface template (content/templates/NAME.json with a Canvas at its
    root) sits on the page: its centre and size in CSS pixels. `path` names the objects from the
    root down; each is anchored at a point of its parent or stretched between anchors, with its
    pivot at its centre, as the controls are laid out."""
    with open(os.path.join(content, "templates", template + ".json")) as f:
        node = json.load(f)
    scale = canvas_scale(next(c for c in node["components"] if c["type"] == "Canvas"))
    left, bottom, w, h = 0.0, 0.0, float(WIDTH), float(HEIGHT)  # the parent's box, y up
    for name in path:
        node = next((c for c in node.get("children", []) if c["name"] == name), None) or fail(
            "%s has no %s" % (template, "/".join(path)))
        rect = next(c for c in node["components"] if c["type"] == "RectTransform")
        if rect.get("pivot", [0.5, 0.5]) != [0.5, 0.5]:
            fail("%s: %s's pivot is not its centre; the test cannot place it" % (template, name))
        amin, amax = rect.get("anchorMin", [0.5, 0.5]), rect.get("anchorMax", [0.5, 0.5])
        px, py = rect.get("anchoredPosition", [0, 0])
        sx, sy = rect.get("sizeDelta", [0, 0])
        cw, ch = (amax[0] - amin[0]) * w + sx * scale, (amax[1] - amin[1]) * h + sy * scale
        cx = left + (amin[0] + amax[0]) / 2 * w + px * scale
        cy = bottom + (amin[1] + amax[1]) / 2 * h + py * scale
        left, bottom, w, h = cx - cw / 2, cy - ch / 2, cw, ch
    return (left + w / 2, HEIGHT - (bottom + h / 2)), (w, h)


def view(page):
    """The game's last view report line as a dict (hero=x,y,z paused=0 ...), or None."""
    for text in reversed(page.lines()):
        if text.startswith("view: "):
            return dict(kv.split("=", 1) for kv in text.split()[1:])
    return None


def hero(page):
    """The hero's position from the last view report, or None."""
    v = view(page)
    return tuple(float(c) for c in v["hero"].split(",")) if v else None


def serve(site, port=0):
    """The site on localhost (a free port unless `port` is given); .shutdown() and
    .server_close() stop it."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def chromium_or_skip(site):
    """The chromium binary; exits 77 when the page is not built or there is no chromium."""
    if not all(os.path.exists(os.path.join(site, f)) for f in ("index.html", "citygame.js", "citygame.wasm")):
        print("SKIPPED: no browser build in %s (scripts/web.sh builds it)" % site)
        sys.exit(SKIP)
    binary = shutil.which("chromium") or shutil.which("chromium-browser")
    if not binary:
        print("SKIPPED: no chromium")
        sys.exit(SKIP)
    return binary


@contextlib.contextmanager
def browser_session(site, out, prefix=()):
    """For one test or bench: the page served on localhost and headless chromium with a profile of
    its own (its log in OUT/chromium.log; `prefix` as for Chromium), as (browser, origin, server);
    both stop on the way out. Exits 77 when the page is not built or there is no chromium."""
    binary = chromium_or_skip(site)
    os.makedirs(out, exist_ok=True)
    server = serve(site)
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        browser = Chromium(binary, profile, os.path.join(out, "chromium.log"), prefix)
        try:
            yield browser, origin, server
        finally:
            browser.stop()
            server.shutdown()


def console_problems(page):
    """The console's errors and warnings, as (level, text); deprecation notes of the browser
    about APIs the page's libraries use are warnings too."""
    return [line for line in page.console() if line[0] in ("error", "assert", "warning", "warn")]


def console_errors(page):
    """What fails a test: the console's errors, and WebGL's own warnings (a call the game made was
    wrong, such as a handle of a lost context)."""
    return [text for level, text in console_problems(page) if level in ("error", "assert") or "WebGL" in text]


def fail_on_console_errors(page):
    errors = console_errors(page)
    if errors:
        fail("console errors:\n  " + "\n  ".join(errors))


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


