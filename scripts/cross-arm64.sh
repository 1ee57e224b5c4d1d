#!/usr/bin/env bash
# Builds the whole tree for 64-bit ARM Linux and runs the test suite under qemu-aarch64.
#
#   scripts/cross-arm64.sh [--no-tests] [--no-peer] [-j N]
#
# What it does, in order:
#   1. installs the host tools: the project's own packages (scripts/setup.sh), the arm64 cross
#      compiler (crossbuild-essential-arm64) and qemu-user. It adds arm64 to dpkg's foreign
#      architectures so apt can fetch arm64 packages, but installs no arm64 package on the host.
#   2. builds a sysroot in build-arm64/sysroot from the arm64 .deb files of the libraries
#      (bullet, recast, SDL2, GLES/EGL and Mesa, stb, googletest, benchmark, libc, libstdc++),
#      fetched with `apt-get download` and unpacked with dpkg-deb: the host's amd64 -dev
#      packages are never replaced.
#   3. configures build-arm64 with cmake/toolchain-arm64.cmake and builds everything. Programs
#      of the build that run during the build (citybake bakes the levels, test discovery) run
#      under qemu through CMAKE_CROSSCOMPILING_EMULATOR, so the arm64 build's levels are baked
#      by the arm64 bake tool.
#   4. builds the x86-64 tree in build/ too (the peer), unless --no-peer, so the baked content
#      and a seeded headless mission run can be compared between the two architectures.
#   5. runs ctest in build-arm64 under qemu, with the peer's bakes handed to the cross-architecture
#      tests, and the x86-64 cross-architecture tests against the arm64 bakes.
#
# It is slow (everything runs emulated) and is a developer's tool, not a CI step. It prints its
# time at the end. Environment: ARM64_BUILD_DIR (default build-arm64), BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
start=$(date +%s)

run_tests=1
with_peer=1
jobs=6
while [ $# -gt 0 ]; do
  case "$1" in
    --no-tests) run_tests=0 ;;
    --no-peer) with_peer=0 ;;
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    -h|--help) sed -n '2,27p' "$0"; exit 0 ;;
    *) echo "cross-arm64: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

ARM_DIR=${ARM64_BUILD_DIR:-build-arm64}
HOST_DIR=${BUILD_DIR:-build}
case "$ARM_DIR" in /*) ;; *) ARM_DIR="$ROOT/$ARM_DIR" ;; esac
case "$HOST_DIR" in /*) ;; *) HOST_DIR="$ROOT/$HOST_DIR" ;; esac
SYSROOT="$ARM_DIR/sysroot"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

step() { printf '\ncross-arm64: [%4ds] %s\n' "$(( $(date +%s) - start ))" "$*"; }

# --- 1. host tools ------------------------------------------------------------------------
step "host tools"
bash scripts/setup.sh
updated=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq >/dev/null
  updated=1
fi
host_missing=()
for p in crossbuild-essential-arm64 qemu-user; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || host_missing+=("$p")
done
if [ ${#host_missing[@]} -gt 0 ]; then
  [ $updated -eq 1 ] || $SUDO apt-get update -qq >/dev/null
  updated=1
  echo "cross-arm64: installing ${host_missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${host_missing[@]}" >/dev/null
fi
# apt knows no arm64 package yet when the architecture was added by hand without an update.
if ! apt-cache show libc6:arm64 >/dev/null 2>&1; then
  [ $updated -eq 1 ] || $SUDO apt-get update -qq >/dev/null
fi

# --- 2. sysroot ------------------------------------------------------------------------------
# The libraries the build links and the runtime pieces the tests load (Mesa's llvmpipe driver
# for the offscreen GLES context). Their dependency closure is fetched; programs that only
# matter to a running Debian system (interpreters, package tools) are left out.
SYSROOT_PACKAGES=(
  libc6-dev libstdc++-12-dev
  libbullet-dev librecast-dev libsdl2-dev libstb-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
)
SYSROOT_ARCH_ALL=(nlohmann-json3-dev googletest)
SKIP_RE='^(dpkg|python3|perl|sed|tar|sysvinit-utils|install-info|pkgconf|pkg-config|libglib2\.0-bin|libglib2\.0-dev-bin|libwayland-bin|rpcsvc-proto|libc-dev-bin|gir1\.2-|libpython3|libperl|libgirepository|lsb-base)'

step "arm64 sysroot in ${SYSROOT#$ROOT/}"
want=$(printf '%s\n' "${SYSROOT_PACKAGES[@]}" "${SYSROOT_ARCH_ALL[@]}" | sort | tr '\n' ' ')
if [ ! -f "$SYSROOT/.complete" ] || [ "$(cat "$SYSROOT/.complete")" != "$want" ]; then
  rm -rf "$SYSROOT"
  mkdir -p "$SYSROOT" "$ARM_DIR/debs"
  arm_names=()
  for p in "${SYSROOT_PACKAGES[@]}"; do arm_names+=("$p:arm64"); done
  mapfile -t closure < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
      --no-breaks --no-replaces --no-enhances "${arm_names[@]}" 2>/dev/null |
    grep -E '^[a-z0-9].*:arm64$' | sed 's/:arm64$//' | grep -vE "$SKIP_RE" | sort -u)
  fetch=()
  for p in "${closure[@]}"; do fetch+=("$p:arm64"); done
  fetch+=("${SYSROOT_ARCH_ALL[@]}")
  echo "cross-arm64: fetching ${#fetch[@]} packages"
  sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
  (cd "$ARM_DIR/debs" && apt-get download -qq "${sandbox[@]}" "${fetch[@]}" >/dev/null)
  # Merged /usr, as on a Debian 12 system: /lib is /usr/lib.
  mkdir -p "$SYSROOT/usr/lib" "$SYSROOT/usr/bin" "$SYSROOT/usr/sbin"
  ln -s usr/lib "$SYSROOT/lib"
  ln -s usr/bin "$SYSROOT/bin"
  ln -s usr/sbin "$SYSROOT/sbin"
  for deb in "$ARM_DIR"/debs/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -C "$SYSROOT"
  done
  # Absolute symbolic links point into the host; make them point inside the sysroot.
  while IFS= read -r link; do
    target=$(readlink "$link")
    case "$target" in
      /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$SYSROOT$target")" "$link" ;;
    esac
  done < <(find "$SYSROOT" -type l)
  echo "$want" > "$SYSROOT/.complete"
fi


# --- 3. the x86-64 peer --------------------------------------------------------------------
if [ $with_peer -eq 1 ]; then
  step "x86-64 build in ${HOST_DIR#$ROOT/}"
  cmake -S . -B "$HOST_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$HOST_DIR" -j "$jobs" >"$ARM_DIR/host-build.log" 2>&1 || { tail -40 "$ARM_DIR/host-build.log"; exit 1; }
fi

# --- 4. the arm64 build --------------------------------------------------------------------
step "arm64 build in ${ARM_DIR#$ROOT/} (levels baked by the arm64 citybake under qemu)"
peer_args=()
[ $with_peer -eq 1 ] && peer_args=(-DCITYGAME_PEER_BUILD_DIR="$HOST_DIR")
cmake -S . -B "$ARM_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-arm64.cmake" \
      -DCITYGAME_ARM64_SYSROOT="$SYSROOT" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${peer_args[@]}" >/dev/null
cmake --build "$ARM_DIR" -j "$jobs" >"$ARM_DIR/build.log" 2>&1 || { tail -40 "$ARM_DIR/build.log"; exit 1; }
file -b "$ARM_DIR/app/citygame" | cut -d, -f1-2

status=0
if [ $run_tests -eq 1 ]; then
  # --- 5. tests under qemu -----------------------------------------------------------------
  # Mesa's llvmpipe JIT crashes under qemu-user once a second GL context is made in a process;
  # softpipe (no JIT) draws the same off-screen GLES 3 pictures there, only slower. So every
  # drawing test runs, on softpipe.
  step "arm64 tests under qemu-aarch64 (ctest -j $jobs)"
  export GALLIUM_DRIVER=softpipe
  peer_env=()
  [ $with_peer -eq 1 ] && peer_env=(CITYGAME_PEER_CONTENT="$HOST_DIR/content")
  (cd "$ARM_DIR" && env "${peer_env[@]}" ctest -j "$jobs" --output-on-failure --timeout 1800 \
      >"$ARM_DIR/ctest.log" 2>&1) || status=1
  grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Timeout|Not Run|\*\*\*Exception" "$ARM_DIR/ctest.log" || true
  grep -h "^\[ portability \]\|^compare:" "$ARM_DIR"/Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true
  unset GALLIUM_DRIVER
  if [ $with_peer -eq 1 ]; then
    # The other way round: the x86-64 build reads the arm64 bakes.
    step "x86-64 portability tests against the arm64 bakes"
    CITYGAME_PEER_CONTENT="$ARM_DIR/content" "$HOST_DIR/tests/citygame_tests" --gtest_filter='BakePortability.*' \
      >"$ARM_DIR/host-portability.log" 2>&1 || status=1
    grep -E "^\[ portability \]|PASSED|FAILED|SKIPPED" "$ARM_DIR/host-portability.log" || true
  fi
fi

step "done ($( [ $status -eq 0 ] && echo all passed || echo FAILURES: see "${ARM_DIR#$ROOT/}"/ctest.log ))"
exit $status
