#!/usr/bin/env bash
# SIGTERM and SIGINT end a headless run, a bot run and a scenario at the end of the frame with
# exit status 130, the preferences set so far on disk; also when they come 5 ms after the start.
#   interrupt_test.sh DATA_DIR CITYGAME...
# CITYGAME is the command that starts the game: the executable, behind its emulator when the
# build is for another processor (qemu-aarch64 -L SYSROOT citygame for the arm64 build). The
# emulator hands the signals on to the game, and its exit status is the game's.
set -uo pipefail
data=$1
shift
bin=("$@")
rm -rf "$data"
mkdir -p "$data"
printf 'load 1\nprefs set sound 0\nstep 100000000\n' >"$data/long.scenario"
failed=0
for sig in TERM INT; do
  for mode in "--headless --scene 1 --seconds 100000" "--headless --autoplay --scene 1 --seconds 100000" \
              "--script $data/long.scenario"; do
    log="$data/run.log"
    rm -f "$data/prefs.json"
    : >"$log"  # emptied here, before the run starts, so the last run's lines are never read as this one's
    # shellcheck disable=SC2086
    "${bin[@]}" $mode --data-dir "$data" >"$log" 2>&1 &
    pid=$!
    # The run is under way once its level is loaded (the handlers are set before that; the log
    # writes each line at once); the scenario once its preference is on disk.
    for _ in $(seq 1200); do
      case "$mode" in
        --script*) grep -q '"sound": 0' "$data/prefs.json" 2>/dev/null && break ;;
        *) grep -q "loaded scene '" "$log" && break ;;  # --scene 1: the one scene loaded is level 1
      esac
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -s "$sig" "$pid"
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 130 ]; then
      echo "FAIL: SIG$sig, $mode: exit $rc, expected 130"; cat "$log"; failed=1
    elif ! grep -q "citygame: interrupted" "$log"; then
      echo "FAIL: SIG$sig, $mode: no 'interrupted' line"; cat "$log"; failed=1
    fi
    case "$mode" in
      --script*) grep -q '"sound": 0' "$data/prefs.json" 2>/dev/null || { echo "FAIL: SIG$sig: the preference set before the signal is not on disk"; failed=1; } ;;
    esac
    echo "SIG$sig, $mode: exit $rc"
  done
done
# A signal in the first milliseconds, while the loader still maps the game's libraries (some 12 ms;
# before, it killed the game with 143): the executable caught it from its preinit array, so the
# run still ends with 130 before its first frame. 5 ms after the start is well past the
# executable's own start (the kernel's exec and libc, 0.5 ms) and well inside the loading. A
# sanitizer build starts its runtime before the handlers (4 to 8 ms): there the signal comes later.
early=0.005
grep -q "libasan" "${bin[${#bin[@]}-1]}" 2>/dev/null && early=0.025
# These runs are bounded (600 s of game time, some seconds here): a signal that came before any
# handler, which an asynchronous command of a shell ignores for SIGINT, fails the test, not hangs it.
printf 'load 1\nstep 36000\n' >"$data/short.scenario"
for sig in TERM INT; do
  for mode in "--headless --scene 1 --seconds 600" "--headless --autoplay --scene 1 --seconds 600" \
              "--script $data/short.scenario"; do
    for run in 1 2 3; do
      log="$data/run.log"
      : >"$log"
      # shellcheck disable=SC2086
      "${bin[@]}" $mode --data-dir "$data" >"$log" 2>&1 &
      pid=$!
      sleep "$early"
      kill -s "$sig" "$pid"
      wait "$pid"
      rc=$?
      if [ "$rc" -ne 130 ]; then
        echo "FAIL: SIG$sig ${early} s after the start, $mode (run $run): exit $rc, expected 130"; cat "$log"; failed=1
      elif ! grep -q "citygame: interrupted" "$log"; then
        echo "FAIL: SIG$sig ${early} s after the start, $mode (run $run): no 'interrupted' line"; cat "$log"; failed=1
      fi
    done
    echo "SIG$sig ${early} s after the start, $mode: exit $rc"
  done
done
exit $failed
