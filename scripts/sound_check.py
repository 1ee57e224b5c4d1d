#!/usr/bin/env python3
"""Records what the game plays in a level's first seconds and prints how loud each ear is.

The game runs in a window on a virtual display (xvfb-run) with the bot playing, in real time,
and SDL's disk audio driver writes the mixed output (stereo 32-bit float, 44100 Hz, as the mixer
asks for it) to a file. Printed: the RMS of each channel and of L - R over the whole recording,
then per window of WINDOW seconds, so a car passing on one side shows as one ear louder.

  scripts/sound_check.py [--build build] [--scene 1] [--seconds 10] [--window 0.5] [--keep FILE]
                         [-- more citygame options, e.g. --seed 2 or --content DIR]
"""
import argparse
import array
import math
import os
import subprocess
import sys
import tempfile

RATE = 44100


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def record(build, scene, seconds, out, data, extra):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", os.path.join(build, "app", "citygame"),
           "--autoplay", "--scene", str(scene), "--seconds", str(seconds), "--data-dir", data] + extra
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, check=False)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default="build")
    p.add_argument("--scene", type=int, default=1)
    p.add_argument("--seconds", type=float, default=10.0)
    p.add_argument("--window", type=float, default=0.5)
    p.add_argument("--keep", help="keep the raw recording in this file")
    p.add_argument("extra", nargs="*", help="more citygame options, after --")
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        raw = a.keep or os.path.join(tmp, "out.raw")
        record(a.build, a.scene, a.seconds, raw, os.path.join(tmp, "data"), a.extra)
        samples = array.array("f")
        with open(raw, "rb") as f:
            samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    left, right = samples[0::2], samples[1::2]
    frames = min(len(left), len(right), int(a.seconds * RATE))
    left, right = left[:frames], right[:frames]
    side = [l - r for l, r in zip(left, right)]
    print(f"recorded {frames / RATE:.2f} s of scene {a.scene}")
    print(f"whole: RMS left {rms(left):.4f}  right {rms(right):.4f}  L-R {rms(side):.4f}")
    step = int(a.window * RATE)
    print(" from s   RMS left  RMS right    L-R   louder")
    for start in range(0, frames - step + 1, step):
        l, r, d = rms(left[start:start + step]), rms(right[start:start + step]), rms(side[start:start + step])
        louder = "left" if l > 1.05 * r else "right" if r > 1.05 * l else ""
        print(f"{start / RATE:7.1f} {l:10.4f} {r:10.4f} {d:8.4f}   {louder}")
    return 0 if rms(left) > 0 and rms(right) > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
