#!/usr/bin/env python3
"""Plays level 1 in a real window the way a person does: X key presses and mouse moves from
xdotool on an Xvfb display, nothing else. From the level's start the hero walks to the nearest
parked car, gets in with F, drives with W (the dial must read more than 20 km/h), steers with A
and D, gets out with F, fires the hook at a lamp post and is pulled up to it, and pauses and
resumes with Escape. Each step is checked twice: in the game's view report (--report) and in a
screenshot of the window whose pixels are read here.

Usage: level1_verbs.py CITYGAME OUTPUT_DIR   (exit 77 when Xvfb or xdotool is missing)
"""
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

SKIP = 77
WIDTH, HEIGHT = 1280, 720


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


class Game:
    """The game in a window, with its view report read as it comes."""

    def __init__(self, binary, display, data_dir, log_path):
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        # The software rasterizer waits for all its threads each frame; on a busy machine a thread
        # per core makes frames stall for seconds behind other work, so it gets two, like a phone's
        # big cores.
        env.setdefault("LP_NUM_THREADS", "2")
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            [binary, "--scene", "1", "--seed", "3", "--quality", "low", "--report", "0.1", "--data-dir", data_dir],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        self.view = {}
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.log.write(line)
            self.log.flush()
            if line.startswith("view: "):
                fields = dict(kv.split("=", 1) for kv in line.split()[1:])
                with self.lock:
                    self.view = fields

    def state(self):
        with self.lock:
            return dict(self.view)

    def hero(self):
        s = self.state()
        return tuple(float(v) for v in s["hero"].split(",")) if "hero" in s else None

    def wait_for(self, what, test, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                fail("the game ended while waiting for " + what)
            s = self.state()
            if s and test(s):
                return s
            time.sleep(0.05)
        fail("timed out waiting for %s; last view: %s" % (what, self.state()))

    def clock(self):
        """The game's own time from its view report: a busy machine can stall a frame for
        seconds, and a step timed by the wall clock would then end before the game saw it."""
        return float(self.state().get("t", "0"))

    def hold_for(self, seconds, until=lambda s: False, wall_limit=20.0):
        """Waits until `seconds` of game time have passed or `until` holds."""
        begin, end = self.clock(), time.time() + wall_limit
        while self.clock() - begin < seconds and time.time() < end and not until(self.state()):
            time.sleep(0.05)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class Desktop:
    def __init__(self, display, shots):
        self.display, self.shots = display, shots
        self.env = dict(os.environ, DISPLAY=display)

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def hold(self, key, seconds):
        self.xdo("keydown", key)
        time.sleep(seconds)
        self.xdo("keyup", key)

    def press(self, key):
        self.xdo("key", key)

    def screenshot(self, name):
        """The whole screen as rows of (r, g, b); also written as a PNG to look at."""
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True, capture_output=True).stdout
        header = struct.unpack(">25I", raw[:100])
        header_size, width, height, byte_order, bpl, ncolors = header[0], header[4], header[5], header[7], header[12], header[19]
        pixels = raw[header_size + ncolors * 12:]
        rows, png = [], bytearray()
        for y in range(height):
            row = pixels[y * bpl:y * bpl + width * 4]
            if byte_order == 0:  # little-endian pixels: blue, green, red, pad
                rgb = bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i]))
            else:
                rgb = bytes(b for i in range(0, len(row), 4) for b in (row[i + 1], row[i + 2], row[i + 3]))
            rows.append(rgb)
            png += b"\x00" + rgb

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(os.path.join(self.shots, name + ".png"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(bytes(png), 6)) + chunk(b"IEND", b""))
        return Shot(rows, width, height)


class Shot:
    def __init__(self, rows, width, height):
        self.rows, self.width, self.height = rows, width, height

    def pixel(self, x, y):
        r = self.rows[y]
        return r[x * 3], r[x * 3 + 1], r[x * 3 + 2]

    def share(self, box, test):
        """The share of the pixels in box (x0, y0, x1, y1) that pass test(r, g, b)."""
        x0, y0, x1, y1 = box
        hits = total = 0
        for y in range(y0, y1, 2):
            for x in range(x0, x1, 2):
                total += 1
                hits += test(*self.pixel(x, y))
        return hits / max(total, 1)

    def brightness(self):
        return self.share((0, 0, self.width, self.height), lambda r, g, b: (r + g + b) / 765.0)


def golden(r, g, b):  # the GET IN button
    return r > 140 and g > 100 and b < 110 and r > b + 60


def green(r, g, b):  # the GAS pedal
    return g > 100 and g > r + 40 and g > b + 30


def start_xvfb():
    """An Xvfb on a display number it picks itself: a number chosen here could be one that another
    run's Xvfb holds, and then the keys would go to that run's game."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as ready:
        number = ready.readline().strip()  # written once the display takes clients
    if not number:
        fail("Xvfb did not start")
    return xvfb, ":" + number


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    os.makedirs(out, exist_ok=True)
    xvfb, display = start_xvfb()
    game = None
    try:
        desk = Desktop(display, out)
        data = os.path.join(out, "data")
        shutil.rmtree(data, ignore_errors=True)
        game = Game(binary, display, data, os.path.join(out, "game.log"))
        game.wait_for("the level's first view", lambda s: "hero" in s, 60)
        # No window manager runs on the bare display: the window takes the keyboard focus itself.
        desk.xdo("search", "--sync", "--name", "City Game", "windowfocus")
        time.sleep(1.0)

        # Walk to the nearest parked car's door (the first one stands across the street ahead,
        # its door on the pavement). The view is not turned, so W runs along +z and D along +x.
        # The car faces -z with its door on the pavement: across the road first, then up the
        # pavement to the door.
        waypoints = [(15.6, 112.0), (15.45, 119.8)]
        end = time.time() + 40
        while game.state().get("getin") != "1":
            if time.time() > end:
                fail("never offered GET IN on the way to the parked car; last view %s" % game.state())
            x, _, z = game.hero()
            if len(waypoints) > 1 and abs(waypoints[0][0] - x) < 0.4 and abs(waypoints[0][1] - z) < 0.6:
                waypoints.pop(0)
            dx, dz = waypoints[0][0] - x, waypoints[0][1] - z
            key = ("d" if dx > 0 else "a") if abs(dx) > abs(dz) else ("w" if dz > 0 else "s")
            desk.hold(key, min(0.35, max(0.08, max(abs(dx), abs(dz)) / 6)))
        time.sleep(0.3)
        shot = desk.screenshot("1-at-the-door")
        if shot.share((1070, 262, 1230, 330), golden) < 0.3:
            fail("the screenshot at the door shows no GET IN button")
        print("at the door: GET IN offered", flush=True)

        desk.press("f")
        game.wait_for("the hero in the car", lambda s: s["drives"] == "1", 5)
        shot = desk.screenshot("2-in-the-car")
        if shot.share((1075, 465, 1225, 655), green) < 0.3:
            fail("the screenshot in the car shows no driving controls")
        print("in the car: the driving controls show", flush=True)

        # The car stands at the kerb facing -z. W held, the driver pulls out onto the road and
        # keeps along the street with short taps of A and D, as a person watching the screen
        # would; the dial must pass 20 km/h within 3 s. He lifts off once it has (a town pace:
        # the harbour's warehouses stand at the pavement's edge, with no room to overshoot).
        def speed_of(s):
            return int(s["speed"]) if s["speed"].isdigit() else 0

        desk.xdo("keydown", "w")
        top, began, wall_end = 0, game.clock(), time.time() + 20
        while game.clock() - began < 3.0 and time.time() < wall_end and top <= 20:
            s = game.state()
            top = max(top, speed_of(s))
            x = float(s["hero"].split(",")[0])
            want = 180 + max(-15.0, min(15.0, (x - 12.0) * 6))  # towards the lane at x = 12, then along -z
            err = (want - float(s["heading"]) + 180) % 360 - 180
            if abs(err) > 3:
                desk.hold("d" if err > 0 else "a", 0.04)
            time.sleep(0.08)
        desk.screenshot("3-driving")
        if top <= 20:
            fail("in 3 s of W the dial read at most %d km/h" % top)
        print("driving: the dial read %d km/h within 3 s of W" % top, flush=True)

        # Steering, at a town pace (brakes first), with some gas so that the car rolls on: A turns
        # the wheel to the left and D to the right, and the car turns with it. A car that ran into
        # the kerb or a wall on the way is steered again, as a person would, up to three times.
        desk.xdo("keyup", "w")
        desk.xdo("keydown", "s")
        game.hold_for(2.5, until=lambda s: speed_of(s) <= 25)
        desk.xdo("keyup", "s")
        for attempt in range(3):
            desk.xdo("keydown", "w")
            wheel, headings = [], [float(game.state()["heading"])]
            for key, side in (("a", -1), ("d", 1)):
                desk.xdo("keydown", key)
                furthest, end = 0.0, time.time() + 20
                begin = game.clock()
                while game.clock() - begin < 1.2 and time.time() < end:  # the wheel's furthest turn
                    furthest = max(furthest, float(game.state()["steer"]) * side)
                    time.sleep(0.05)
                wheel.append(furthest * side)
                desk.xdo("keyup", key)
                headings.append(float(game.state()["heading"]))
            desk.xdo("keyup", "w")
            desk.hold("s", 1.0)  # brakes
            turned = [abs((b - a + 180) % 360 - 180) for a, b in zip(headings, headings[1:])]
            if wheel[0] < -0.5 and wheel[1] > 0.5 and max(turned) >= 4:
                break
            print("steering again: the wheel went to %s and the car turned %s degrees" % (wheel, turned), flush=True)
            desk.hold("s", 1.5)  # backs away from whatever it ran into
        else:
            fail("A and D put the wheel at %s and turned the car %s degrees" % (wheel, turned))
        desk.screenshot("4-steered")
        print("steering: A put the wheel at %.2f, D at %.2f; the car turned %.0f and %.0f degrees" %
              (wheel[0], wheel[1], turned[0], turned[1]), flush=True)
        # Brakes to a stop before getting out, as a driver does (the door opens only at a crawl).
        desk.xdo("keydown", "s")
        game.hold_for(3.0, until=lambda s: speed_of(s) <= 2)
        desk.xdo("keyup", "s")
        game.hold_for(0.5)

        car_at = game.hero()  # where the car stops
        desk.press("f")
        game.wait_for("the hero out of the car", lambda s: s["drives"] == "0", 5)
        shot = desk.screenshot("5-out-of-the-car")
        if shot.share((1075, 465, 1225, 655), green) > 0.1:
            fail("the driving controls still show after getting out")
        print("out of the car at %s" % (game.state().get("hero"),), flush=True)
        # A few steps up the pavement, away from the car: it must not stand between him and
        # the hook's target (the hook flies through the air; a car beside him would take it).
        for _ in range(12):
            x, _, z = game.hero()
            if ((x - car_at[0]) ** 2 + (z - car_at[2]) ** 2) ** 0.5 > 5.0:
                break
            desk.hold("w", 0.3)

        # Look up and round (right mouse button held) until the hook's reticle holds a target in
        # range, then fire with G.
        def aim_at_a_target():
            """Turns the view (right button held, the mouse moved) until the reticle has held a
            target in range for a moment."""
            desk.xdo("mousemove", str(WIDTH // 2), str(HEIGHT // 2))
            desk.xdo("mousedown", "3")
            end, step, held = time.time() + 30, 0, 0
            try:
                while held < 3:
                    if time.time() > end:
                        fail("the reticle never found a hook target in range; last view %s" % game.state())
                    if game.state().get("target") == "in-range":
                        held += 1
                    else:
                        held = 0
                        dy = -10 if step % 16 < 5 else 0
                        desk.xdo("mousemove_relative", "--", "12", str(dy))
                        step += 1
                    time.sleep(0.12)
            finally:
                desk.xdo("mouseup", "3")

        # A shot that misses (the view swung past the target) is aimed again, as a player would.
        for attempt in range(5):
            aim_at_a_target()
            start = game.hero()
            desk.screenshot("6-hook-target")
            desk.press("g")
            game.hold_for(5, until=lambda s: s["hook"] == "pulling")
            if game.state()["hook"] == "pulling":
                break
            game.wait_for("the hook back at the launcher", lambda s: s["hook"] == "rest", 5)
        else:
            fail("five shots at targets in range did not catch")
        time.sleep(0.3)
        desk.screenshot("7-pulled")
        s = game.wait_for("the pull to end", lambda s: s["hook"] == "rest", 15)
        moved = [a - b for a, b in zip(game.hero(), start)]
        if max(abs(v) for v in moved) < 1.5:
            fail("the hook did not pull the hero (moved %s)" % moved)
        print("hook: pulled %.1f m" % (sum(v * v for v in moved) ** 0.5), flush=True)
        time.sleep(1.5)  # lands
        before = game.hero()
        desk.hold("s", 0.8)
        after = game.hero()
        if max(abs(a - b) for a, b in zip(before, after)) < 0.3:
            fail("the hero cannot move after the pull")
        print("after the pull the hero walks again", flush=True)

        shot_before = desk.screenshot("8-before-pause")
        desk.press("Escape")
        game.wait_for("the pause panel", lambda s: s["paused"] == "1", 5)
        time.sleep(0.4)
        shot = desk.screenshot("9-paused")
        if shot.brightness() > shot_before.brightness() - 0.05:
            fail("the paused screenshot is not dimmed by the pause panel")
        desk.press("Escape")
        game.wait_for("the game to resume", lambda s: s["paused"] == "0", 5)
        print("Escape pauses and resumes", flush=True)
        print("all verbs worked through the real window", flush=True)
        return 0
    finally:
        if game:
            game.stop()
        xvfb.terminate()


def run_up_to_three_times():
    """Another run from a fresh game when one fails: on a busy machine the software rasterizer
    stalls frames for seconds, and a car driven by timed key presses can end against a wall. A
    third failure fails the test; every run's lines are printed."""
    code = 1
    for run in (1, 2, 3):
        try:
            code = main()
        except SystemExit as e:
            code = e.code if isinstance(e.code, int) else 1
        if code in (0, SKIP, 2) or run == 3:
            return code
        print("run %d failed; another run from a fresh game" % run, flush=True)
    return code


if __name__ == "__main__":
    sys.exit(run_up_to_three_times())
