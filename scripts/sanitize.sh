#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (gcc) into
# build-sanitize/ (or $SANITIZE_BUILD_DIR), runs every test through CTest, then one bot run of
# each of levels 1 to 3. Any sanitizer report fails the script. Leak checking is off for speed
# (ASAN_OPTIONS=detect_leaks=1 in the environment turns it on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=${SANITIZE_JOBS:-6}
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
started=$(date +%s)

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$FLAGS" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

(cd "$BUILD" && ctest -j "$JOBS" --output-on-failure)

# One bot run of each of the first three levels.
for level in 1 2 3; do
  log="$BUILD/sanitize-bot-$level.log"
  set +e
  "$BUILD/app/citygame" --headless --autoplay --scene "$level" --seconds 300 --data-dir "$BUILD/sanitize-data" >"$log" 2>&1
  rc=$?
  set -e
  tail -2 "$log"
  if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$log" || [ "$rc" -gt 3 ]; then
    echo "sanitize: the bot run of level $level failed (exit $rc, log: $log)"
    exit 1
  fi
  echo "sanitize: the bot run of level $level passed (exit $rc)"
done
echo "sanitize: tests and the bot runs of levels 1-3 passed with ASan and UBSan in $(( $(date +%s) - started )) s"
