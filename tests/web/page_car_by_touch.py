#!/usr/bin/env python3
"""A car driven by touch in the page, in headless chromium at a phone's size (844 x 390 at a pixel
ratio of 3): in level 1 a finger on the on-screen stick walks the hero to the nearest parked car's
door until the game offers GET IN, a tap on that button puts him in the car (the driving controls
show), and fingers held on GAS and on the steering arrows drive it down the street: the dial must
pass 20 km/h and the car must cover ground. Positions, speed and what is offered come from the
game's view report on the console; the controls are touched where the interface templates place
them. Leaves its screenshots (at the door, in the car, driving) in OUTPUT_DIR.

Usage: page_car_by_touch.py SITE_DIR CONTENT_DIR OUTPUT_DIR
  (exit 77 when the site is not built, scripts/web.sh builds it, or chromium is missing)
"""
import math
import os
import sys

from chromium_page import Page, browser_session, control_place, fail, fail_on_console_errors, hero, view

# The nearest parked car of level 1 on seed 3 stands across the street ahead, facing -z with its
# door on the pavement: across the road first, then up the pavement to the door (the view is not
# turned, so the stick pushed up walks along +z and right along +x).
DOOR_PATH = [(15.6, 112.0), (15.45, 119.8)]
DRIVE_SECONDS = 4.0  # of game time on the road
TOWN_PACE = 40  # km/h on the dial: GAS is held below it


class Fingers:
    """The fingers on the glass, by number. A touch start or move names every finger down (chromium
    presses the new ones, moves the others); a touch end names the fingers lifted."""

    def __init__(self, page):
        self.page = page
        self.down = {}

    def _send(self, kind, fingers):
        points = [{"x": fingers[i][0], "y": fingers[i][1], "id": i} for i in fingers]
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def put(self, finger, at):
        kind = "touchMove" if finger in self.down else "touchStart"
        self.down[finger] = at
        self._send(kind, self.down)

    def lift(self, finger):
        if finger in self.down:
            self._send("touchEnd", {finger: self.down.pop(finger)})


def game_time(page):
    return float((view(page) or {}).get("t", "0"))


def speed(page):
    s = (view(page) or {}).get("speed", "-")
    return int(s) if s.isdigit() else 0


def push_stick(page, fingers, stick, reach, dx, dz):
    """One push of the stick along the larger of the hero's two offsets from where he should be,
    as a thumb gives it: held for about the game time he needs to cover it (a walk when he is near),
    then lifted, and the hero left to stop before he is looked at again (on a slow machine a frame
    is long, and a finger moved every frame would swing him past the door and back)."""
    along_x = abs(dx) > abs(dz)
    distance = abs(dx) if along_x else abs(dz)
    sign = 1 if (dx if along_x else dz) > 0 else -1
    push = reach if distance > 1.5 else reach * 0.5  # the stick's full travel runs
    at = (stick[0] + sign * push, stick[1]) if along_x else (stick[0], stick[1] - sign * push)  # screen y down
    fingers.put(1, stick)  # the thumb lands on the stick, then pushes
    page.wait_frames(1)
    hold, began = min(0.35, max(0.08, distance / 6)), game_time(page)
    fingers.put(1, at)
    page.wait_for("the push held", lambda: game_time(page) - began >= hold, 30)
    fingers.lift(1)
    page.wait_frames(2)


def walk_to_the_door(page, fingers, stick, reach):
    """Pushes of the stick towards each point of DOOR_PATH in turn until the game offers GET IN."""
    path = list(DOOR_PATH)
    start = page.wait_for("the hero in the view report", lambda: hero(page), 60)
    began = game_time(page)
    while (view(page) or {}).get("getin") != "1":
        if game_time(page) - began > 40:
            fail("the stick never brought the hero to the car's door (GET IN not offered); last view %s" % view(page))
        x, _, z = hero(page)
        if len(path) > 1 and abs(path[0][0] - x) < 0.4 and abs(path[0][1] - z) < 0.6:
            path.pop(0)
        push_stick(page, fingers, stick, reach, path[0][0] - x, path[0][1] - z)
    walked = math.hypot(hero(page)[0] - start[0], hero(page)[2] - start[2])
    print("the stick walked the hero %.1f m to the car's door: GET IN offered" % walked, flush=True)


def drive(page, fingers, content):
    """GAS held up to a town pace and the arrows tapped to keep along the lane at x = 12, heading
    -z; the top speed and the ground covered."""
    gas, _ = control_place(content, "ui/vehicle_controls", ["DrivingPanel", "AccelerateButton"])
    left, _ = control_place(content, "ui/vehicle_controls", ["DrivingPanel", "SteerLeftButton"])
    right, _ = control_place(content, "ui/vehicle_controls", ["DrivingPanel", "SteerRightButton"])
    start = hero(page)
    top, began = 0, game_time(page)
    while game_time(page) - began < DRIVE_SECONDS:
        v = view(page)
        top = max(top, speed(page))
        if speed(page) < TOWN_PACE:
            fingers.put(2, gas)
        else:
            fingers.lift(2)
        x = hero(page)[0]
        want = 180 + max(-15.0, min(15.0, (x - 12.0) * 6))
        err = (want - float(v["heading"]) + 180) % 360 - 180
        # Short presses, as a thumb taps: the wheel turns while the arrow is held and comes back
        # once it is let go, so a held arrow would swing the car past the lane.
        arrow = None if abs(err) <= 4 or fingers.down.get(3) else right if err > 0 else left
        if fingers.down.get(3) != arrow:
            fingers.lift(3)  # a held button keeps the finger that pressed it: lifted, then the other
            if arrow:
                fingers.put(3, arrow)
        page.wait_frames(1)
    page.screenshot(os.path.join(page.out, "driving.png"))
    fingers.lift(3)
    fingers.lift(2)
    end = hero(page)
    return top, math.hypot(end[0] - start[0], end[2] - start[2])


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, content, out = sys.argv[1:]
    with browser_session(site, out) as (browser, origin, server):
        page = Page(browser, origin + "/index.html?scene=1&seed=3&report=0.1")
        page.out = out
        fingers = Fingers(page)
        stick, stick_size = control_place(content, "ui/controls", ["MoveStick"])
        walk_to_the_door(page, fingers, stick, stick_size[0] / 2)
        page.wait_frames(2)
        page.screenshot(os.path.join(out, "at_the_door.png"))

        get_in, _ = control_place(content, "ui/vehicle_controls", ["GetInButton"])
        page.tap(*get_in)
        page.wait_for("the hero in the car after the tap on GET IN",
                      lambda: (view(page) or {}).get("drives") == "1", 30)
        page.wait_frames(3)
        page.screenshot(os.path.join(out, "in_the_car.png"))
        print("a tap on GET IN: the hero drives", flush=True)

        top, covered = drive(page, fingers, content)
        print("%.0f s of game time on GAS and the arrows: the dial read up to %d km/h, the car covered %.1f m" %
              (DRIVE_SECONDS, top, covered), flush=True)
        if top <= 20 or covered < 10:
            fail("the car did not drive: up to %d km/h, %.1f m covered (driving.png)" % (top, covered))
        fail_on_console_errors(page)
        print("passed: the stick walked the hero to the car, GET IN put him in, GAS and the arrows drove it")
        return 0


if __name__ == "__main__":
    sys.exit(main())
