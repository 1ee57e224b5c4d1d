#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window when there is a display, otherwise a
# headless run. Extra arguments go to citygame (see citygame --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec "$BUILD_DIR/app/citygame" "$@"
fi
echo "play: no display found; running the game headless for 20 seconds of game time"
exec "$BUILD_DIR/app/citygame" --headless --seconds 20
