#!/usr/bin/env bash
# Fuzzes the content loaders with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer).
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     default: 60 seconds each, every target
# Targets and their seed corpus are listed in tests/fuzz/seeds.txt. Builds into build-fuzz/ (or
# $FUZZ_BUILD_DIR), runs up to $FUZZ_JOBS targets at once (default 6), keeps each target's
# growing corpus in build-fuzz/corpus/TARGET and copies every crash, hang or sanitizer report
# input to tests/fuzz/crashes/TARGET/, where the normal build's tests replay it (fuzz.TARGET).
# The engine's libraries are shared and link with --no-undefined, so the sanitizer runtime is
# clang's shared one (-shared-libsan), found through the programs' run path.
# Exit status: 0 when every target ran and none found anything; 1 otherwise (a target that did
# not build, did not start or ran no input fails the run by name).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${FUZZ_JOBS:-6}

bash scripts/setup.sh
need=()
command -v clang++-14 >/dev/null || need+=(clang-14)
ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "fuzz: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

mapfile -t lines < <(grep -E '^[a-z]+:' tests/fuzz/seeds.txt)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for l in "${lines[@]}"; do targets+=("${l%%:*}"); done
fi

FLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
RUNTIME_DIR=$(clang-14 -print-runtime-dir)
LINK="-fsanitize=address,undefined -shared-libsan -Wl,-rpath,$RUNTIME_DIR"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCITYGAME_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LINK" -DCMAKE_SHARED_LINKER_FLAGS="$LINK" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
if ! cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-6}" "${build_targets[@]}"; then
  echo "fuzz: FAILED: the fuzz targets did not build"
  exit 1
fi

run_one() {
  local t=$1 seeds=()
  for l in "${lines[@]}"; do
    if [ "${l%%:*}" = "$t" ]; then
      for p in ${l#*:}; do seeds+=("$p"); done
    fi
  done
  local corpus="$BUILD/corpus/$t" found="$BUILD/found/$t"
  rm -rf "$found" "$BUILD/ran/$t"
  mkdir -p "$corpus" "$found" "$BUILD/ran"
  # A seed that is a file goes into the working corpus; folders are read as they are.
  local dirs=()
  for p in "${seeds[@]}"; do
    if [ -d "$p" ]; then dirs+=("$p"); else cp -f "$p" "$corpus/"; fi
  done
  # The programs load the shared runtime through their run path, after libc: the order check is off.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BUILD/tests/fuzz/fuzz_$t" "$corpus" "${dirs[@]}" tests/fuzz/crashes/"$t" \
    -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$found/" -print_final_stats=1 >"$BUILD/fuzz-$t.log" 2>&1 || true
  local runs cov
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$BUILD/fuzz-$t.log" | grep -oE '[0-9]+$' | tail -1)
  runs=${runs:-0}
  cov=$(grep -oE 'cov: [0-9]+' "$BUILD/fuzz-$t.log" | tail -1 | grep -oE '[0-9]+' || echo '?')
  if [ "$runs" -gt 0 ]; then
    echo "$runs" >"$BUILD/ran/$t"
  else
    echo "fuzz: $t: FAILED: the target did not run (log: $BUILD/fuzz-$t.log)"
    tail -5 "$BUILD/fuzz-$t.log" | sed "s/^/fuzz: $t: /"
  fi
  local n
  n=$(find "$found" -type f | wc -l)
  echo "fuzz: $t: $runs runs in ${SECONDS_EACH} s, coverage $cov, corpus $(ls "$corpus" | wc -l) files, $n found"
  if [ "$n" -gt 0 ]; then
    cp "$found"/* tests/fuzz/crashes/"$t"/
    echo "fuzz: $t: inputs copied to tests/fuzz/crashes/$t/ (log: $BUILD/fuzz-$t.log)"
  fi
}
export -f run_one
export BUILD SECONDS_EACH
export LINES_FILE=tests/fuzz/seeds.txt
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'mapfile -t lines < <(grep -E "^[a-z]+:" "$LINES_FILE"); run_one "$@"' _ {}
status=0
for t in "${targets[@]}"; do
  [ -s "$BUILD/ran/$t" ] || { echo "fuzz: FAILED: $t did not run"; status=1; }
done
found=$(find "$BUILD/found" -type f 2>/dev/null | wc -l)
if [ "$found" -gt 0 ]; then
  echo "fuzz: $found inputs found"
  status=1
elif [ "$status" -eq 0 ]; then
  echo "fuzz: every target ran; nothing found"
fi
exit "$status"
