#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window when there is a display, otherwise the
# autoplay bot plays the first level headless. Extra arguments go to citygame (see citygame --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec "$BUILD_DIR/app/citygame" "$@"
fi
echo "play: no display found; the bot plays level 1 headless (see docs/autoplay.md)"
exec "$BUILD_DIR/app/citygame" --headless --autoplay --scene 1
