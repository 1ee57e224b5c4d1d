#!/usr/bin/env bash
# The browser build: WebAssembly + WebGL 2 through Debian's emscripten.
#   scripts/web.sh         installs what is missing, builds SDL2, Bullet and Recast/Detour from their
#                          Debian source packages once (build-web/deps, reused), bakes the levels
#                          natively (build/) and builds the page into build-web/site/
#   scripts/web.sh deps    only the libraries (for a cache to keep between CI runs)
#   scripts/web.sh serve   serves build-web/site/ on localhost and prints the address
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WEB=$ROOT/build-web
DEPS=$WEB/deps
SITE=$WEB/site
# Debian's node module folder: emcc's JS optimiser needs acorn from it.
export NODE_PATH=/usr/share/nodejs
JOBS=${JOBS:-4}

if [ "${1:-}" = "serve" ]; then
  [ -f "$SITE/index.html" ] || { echo "web: no site yet; run scripts/web.sh first" >&2; exit 1; }
  PORT=${PORT:-8028}
  echo "web: serving $SITE at http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$SITE"
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- Debian packages: the compiler, the browser for the tests, dpkg-source for the sources.
PACKAGES=(emscripten chromium dpkg-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Source packages. Their deb-src entry names the same archives and suites as the machine's own
# binary entries (read from its apt sources here, never written into the project).
SRC_LIST=/etc/apt/sources.list.d/citygame-web-src.sources
ensure_deb_src() {
  [ -f "$SRC_LIST" ] && return
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each stanza signed by Debian's archive key, turned into its source twin.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Signed-By: *\/usr\/share\/keyrings\/debian-archive-keyring.gpg/ && /Types:.*deb/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    # One-line entries: "deb [options] URI suite components" become "deb-src ...".
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/citygame-web-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$SRC_LIST"
  rm -f "$tmp"
  $SUDO apt-get update -qq >/dev/null
}

# unpack PACKAGE: the Debian source package's tree, unpacked once below $DEPS/src.
unpack() {
  local pkg=$1 dir=$DEPS/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$pkg" >/dev/null 2>&1 && dpkg-source -x --no-check ./*.dsc tree >/dev/null)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# build_dep NAME PACKAGE [cmake options...]: configured, built and installed into $DEPS/prefix once.
build_dep() {
  local name=$1 pkg=$2
  shift 2
  [ -f "$DEPS/$name.built" ] && return
  local src
  src=$(unpack "$pkg")
  echo "web: building $name from the Debian source package $pkg"
  emcmake cmake -S "$src" -B "$DEPS/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS/prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/$name.log" 2>&1
  cmake --build "$DEPS/build/$name" -j "$JOBS" >>"$DEPS/$name.log" 2>&1
  cmake --install "$DEPS/build/$name" >>"$DEPS/$name.log" 2>&1
  touch "$DEPS/$name.built"
}

mkdir -p "$DEPS"
build_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_dep bullet bullet -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF
build_dep recast recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF
[ "${1:-}" = "deps" ] && exit 0

# --- The levels are baked natively, as in the desktop build; the page packs build/content.
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -d "$BUILD_DIR" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target bake_levels >/dev/null

# --- The game.
echo "web: building the game"
emcmake cmake -S . -B "$WEB/game" -DCMAKE_BUILD_TYPE=Release -DCITYGAME_WEB_DEPS="$DEPS/prefix" \
  -DCITYGAME_WEB_BAKED="$ROOT/$BUILD_DIR/content" >"$WEB/game.log" 2>&1 || { tail -30 "$WEB/game.log"; exit 1; }
cmake --build "$WEB/game" -j "$JOBS" --target citygame >>"$WEB/game.log" 2>&1 || { grep -m5 -A5 "error" "$WEB/game.log"; exit 1; }

rm -rf "$SITE" && mkdir -p "$SITE"
cp "$WEB/game/app/citygame.js" "$WEB/game/app/citygame.wasm" "$WEB/game/app/citygame.data" "$SITE/"
cp "$ROOT"/web/page/* "$SITE/"
python3 "$ROOT/web/make_icon.py" 192 "$SITE/icon-192.png"
python3 "$ROOT/web/make_icon.py" 512 "$SITE/icon-512.png"
# The service worker keeps every file of this build under the build's own name (its files' hash).
files=$(cd "$SITE" && ls | grep -v '^sw\.js$')
build=$(cd "$SITE" && cat $files | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "./" $files | sed 's/, $//')
sed -i "s|@BUILD@|$build|; s|@FILES@|$list|" "$SITE/sw.js"
echo "web: the page is in $SITE ($(du -sh "$SITE" | cut -f1)); scripts/web.sh serve serves it"
