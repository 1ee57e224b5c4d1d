#!/usr/bin/env python3
"""The page played by touch in headless chromium at a phone's size (844 x 390 at a pixel ratio of
3): at High the canvas holds the screen's every pixel, at Low (what SwiftShader gets) one per CSS
pixel while it still fills the screen; the menu draws (its colours read from a screenshot); no
sound runs before the first touch (chromium's autoplay policy on, as on a phone); taps on PLAY and
the level 1 tile start level 1 and its sound, a finger on the on-screen stick walks the hero (the
game's view report), the tab hidden opens the pause panel, a lost WebGL context given back draws
the same picture again, and the console shows no error. Prints the page's figures (page load to the menu's first frame and to
level 1's, level 1's frame rate) and leaves its screenshots in OUTPUT_DIR.

Usage: page_in_chromium.py SITE_DIR CONTENT_DIR OUTPUT_DIR
  (exit 77 when the site is not built, scripts/web.sh builds it, or chromium is missing)
"""
import json
import math
import os
import sys
import time

from chromium_page import (BACKGROUND, HEIGHT, LOW_RATIO, PLAY, RATIO, TITLE, WIDTH, Page, browser_session,
                           console_problems, control_place, fail, fail_on_console_errors, hero, near, place_in_menu,
                           play_button, view)


def same_picture(a, b, tolerance=24, step=6):
    """The share of sampled pixels that match between two screenshots."""
    hits = total = 0
    for y in range(0, a.height, step):
        for x in range(0, a.width, step):
            total += 1
            hits += max(abs(p - q) for p, q in zip(a.pixel(x, y), b.pixel(x, y))) <= tolerance
    return hits / total


def canvas_size(page, what, quality, ratio):
    """Waits for the page's first frame; fails unless its canvas fills the screen (CSS size) with
    `ratio` pixels per CSS pixel."""
    page.wait_for(what + "'s first frame", lambda: page.evaluate("window.citygameFirstFrame"), 120)
    size = page.evaluate("(c => [c.width, c.height, c.clientWidth, c.clientHeight])(Module.canvas)")
    print("%s (quality %s): the canvas holds %d x %d pixels and fills %d x %d CSS pixels" % (
        what, quality, size[0], size[1], size[2], size[3]))
    if size != [WIDTH * ratio, HEIGHT * ratio, WIDTH, HEIGHT]:
        fail("at %s the canvas should hold %d x %d pixels over the screen's %d x %d CSS pixels, it has %s" % (
            quality, WIDTH * ratio, HEIGHT * ratio, WIDTH, HEIGHT, size))


def sound_state(page):
    """The game's audio context's state ("none" before one is made) and the frames played."""
    return page.evaluate("[Module.citygameSound.state(), Module.citygameSoundFrames || 0]")


def open_level_one(page, scene, out):
    """From the menu's first frame to level 1 by two taps; the menu's screenshot."""
    play_x, _, play_size = place_in_menu(scene, "PlayButton")
    tile_x, tile_y, tile_size = place_in_menu(scene, "Level1")
    canvas_size(page, "the menu", "low", LOW_RATIO)
    print("page load to the menu's first frame: %.0f ms" % page.evaluate("window.citygameFirstFrame"), flush=True)
    for text in page.lines():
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
    # The interface's scale from the button's height on screen, read left of its label; the
    # tile's place from the menu's layout at that scale.
    top, bottom = play_button(menu, menu.width // 2 - menu.width // 12)
    unit = (bottom - top + 1) / float(play_size[1]) / RATIO  # CSS pixels per interface unit
    cx, cy = WIDTH / 2, HEIGHT / 2
    # Before any gesture the browser allows no sound: the game has made no running audio context
    # and played nothing (the mixer's frames go nowhere until then).
    state, played = sound_state(page)
    print("before the first touch: audio context %s, %d frames played" % (state, played))
    if state == "running" or played:
        fail("sound ran before the first touch (audio context %s, %d frames)" % (state, played))
    page.tap(cx + play_x * unit, (top + bottom) / 2 / RATIO)
    tile = (cx + tile_x * unit, cy + tile_y * unit)
    edge = (int((tile[0] - 0.4 * tile_size[0] * unit) * RATIO), int(tile[1] * RATIO))  # left of its picture
    # The level panel comes in over a few frames; its level 1 tile is the menu's orange.
    page.wait_for("the level panel's orange level 1 tile", lambda: near(PLAY)(
        *page.screenshot(os.path.join(out, "levels.png")).pixel(*edge)), 60)
    page.wait_frames(10)
    page.tap(*tile)
    page.wait_for("level 1 to load", lambda: any("(build index 1)" in text for text in page.lines()), 120)
    page.wait_frames(1)
    level_at = page.evaluate("performance.now()")
    print("page load to level 1's first frame: %.0f ms (two taps and the waits for the menu's panels "
          "included)" % level_at)
    return background


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, content, out = sys.argv[1:]
    with open(os.path.join(content, "scenes/menu.json")) as f:
        scene = json.load(f)
    with browser_session(site, out) as (browser, origin, server):
        url = origin + "/index.html?seed=3&report=0.25"
        # High keeps the screen's every pixel; the rest of the run is at Low, as SwiftShader chooses.
        page = Page(browser, url + "&quality=high")
        canvas_size(page, "the menu", "high", RATIO)
        page.navigate(url)
        menu_background = open_level_one(page, scene, out)

        frames_before, at_before = page.evaluate("[window.citygameFrames, performance.now()]")
        time.sleep(3.0)
        frames_after, at_after = page.evaluate("[window.citygameFrames, performance.now()]")
        print("level 1: %.1f frames a second over %.1f s (quality Low)" % (
            (frames_after - frames_before) * 1000.0 / (at_after - at_before), (at_after - at_before) / 1000))
        # The taps were the browser's gestures: the sound's worklet plays the mixer's frames.
        sound = page.wait_for("the sound output", lambda: page.evaluate("Module.citygameSoundFrames"), 30)
        peak = page.evaluate("Module.citygameSoundPeak")
        state = sound_state(page)[0]
        print("sound after the taps: audio context %s, %d frames went to the page's audio worklet, peak %.3f" %
              (state, sound, peak))
        if state != "running":
            fail("after the taps the audio context is %s, not running" % state)
        if peak < 0.01:
            fail("the sound that went out is silent (level 1 plays music and street sounds)")
        level = page.screenshot(os.path.join(out, "level1.png"))
        # Level 1's dark facades are near the menu's night blue, so the test is the drop from
        # the menu's share of it, not its absence.
        night = level.share(near(BACKGROUND))
        print("level 1: the menu's background colour covers %.2f of the screen (the menu: %.2f)" %
              (night, menu_background))
        if night > 0.8 * menu_background:
            fail("level 1's screenshot still looks like the menu (level1.png)")

        # A finger on the stick, pushed up (forward) and held: the hero walks.
        (x, y), _ = control_place(content, "ui/controls", ["MoveStick"])
        start = page.wait_for("the hero in the view report", lambda: hero(page), 30)
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 7}])
        page.wait_frames(2)
        for k in range(1, 6):
            page.call("Input.dispatchTouchEvent", type="touchMove",
                      touchPoints=[{"x": x, "y": y - 12 * k, "id": 7}])
            page.wait_frames(1)
        page.wait_frames(40)
        page.screenshot(os.path.join(out, "level1_stick.png"))
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        page.wait_frames(3)
        end = hero(page)
        walked = math.hypot(end[0] - start[0], end[2] - start[2])
        print("the stick held forward for 40 frames: the hero walked %.1f m" % walked)
        if walked < 1.0:
            fail("the stick did not move the hero (from %s to %s)" % (start, end))

        # The tab hidden (a phone locks) and shown again: the pause panel opens. Headless
        # chromium never hides a tab, so the page's document says hidden and sends the
        # browser's visibilitychange event, as a hidden tab's does.
        for hidden in (True, False):
            page.evaluate("for (const [name, value] of [['hidden', %s], ['visibilityState', '%s']])"
                          "  Object.defineProperty(document, name, {value, configurable: true});"
                          "document.dispatchEvent(new Event('visibilitychange')); 1" %
                          ("true" if hidden else "false", "hidden" if hidden else "visible"))
            page.wait_frames(2)
        page.wait_for("the pause panel after the tab was hidden",
                      lambda: (view(page) or {}).get("paused") == "1", 30)
        print("the tab hidden and shown again: the pause panel is open")
        page.screenshot(os.path.join(out, "paused_by_hidden_tab.png"))

        # The context lost and given back: the paused picture is drawn again.
        page.wait_frames(10)
        before = page.screenshot(os.path.join(out, "paused.png"))
        page.evaluate("window.citygameLose = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');"
                      "citygameLose.loseContext(); 1")
        page.wait_for("the context lost", lambda: any("context was lost" in t for t in page.lines()), 30)
        page.wait_frames(3)
        gone = same_picture(before, page.screenshot(os.path.join(out, "context_lost.png")))
        print("while the context is lost: %.2f of the picture as before" % gone)
        if gone > 0.9:
            fail("the picture stayed while the context was lost: the test would not see a failed restore")
        page.evaluate("citygameLose.restoreContext(); 1")
        page.wait_for("the context back", lambda: any("context is back" in t for t in page.lines()), 30)
        page.wait_frames(10)
        after = page.screenshot(os.path.join(out, "paused_after_context_loss.png"))
        same = same_picture(before, after)
        print("after the WebGL context was lost and given back: %.2f of the picture as before" % same)
        if same < 0.9:
            fail("the picture after the context came back differs (paused.png, paused_after_context_loss.png)")

        for level_name, text in console_problems(page):
            print("console %s: %s" % (level_name, text))
        fail_on_console_errors(page)
        print("passed: the menu drew, taps started level 1, the stick walked the hero, the hidden tab paused, "
              "the lost context came back, no console error")
        return 0


if __name__ == "__main__":
    sys.exit(main())
