#!/usr/bin/env bash
# Runs the same seeded headless game on two builds and compares what they print.
#
#   compare_runs.sh TOLERANCE [--last] -- COMMAND_A... -- COMMAND_B...
#
# --last compares only the last line of each run (the autoplay summary: the outcome).
#
# Each command is a citygame invocation (the second usually behind qemu-aarch64); both get the
# same arguments from the caller. The lines each run prints are compared word by word: numbers
# with a fraction or an exponent (positions, times, health) may differ by at most TOLERANCE;
# whole numbers (counts of deaths, kills, enemies, frames, the seed) and every other word must be
# equal. Prints both outputs, the largest numeric difference, and exits 1 when they differ.
set -uo pipefail
tol=$1; shift
last=0
[ "${1:-}" = "--last" ] && { last=1; shift; }
[ "$1" = "--" ] || { echo "usage: $0 TOLERANCE -- A... -- B..." >&2; exit 2; }
shift
a=(); while [ $# -gt 0 ] && [ "$1" != "--" ]; do a+=("$1"); shift; done
shift
b=("$@")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"${a[@]}" >"$out/a" 2>&1; rc_a=$?
"${b[@]}" >"$out/b" 2>&1; rc_b=$?
echo "== A (exit $rc_a): ${a[*]}"; cat "$out/a"
echo "== B (exit $rc_b): ${b[*]}"; cat "$out/b"
# Lines that name the build's own paths or times of the machine are not compared.
filter() { grep -vE '(wall|real|ms/frame|fps|[0-9.]+ s of wall)' "$1" | sed -E 's#/[^ ]*/(build[^/ ]*)/#BUILD/#g'; }
filter "$out/a" >"$out/fa"; filter "$out/b" >"$out/fb"
if [ $last -eq 1 ]; then tail -n 1 "$out/fa" >"$out/la"; tail -n 1 "$out/fb" >"$out/lb"; mv "$out/la" "$out/fa"; mv "$out/lb" "$out/fb"; fi
awk -v tol="$tol" -v rca="$rc_a" -v rcb="$rc_b" '
  function isnum(w) { return w ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
  function iswhole(w) { return w ~ /^[-+]?[0-9]+$/ }
  function fail(msg) { if (nbad < 20) print "compare: differs: " msg; nbad++ }
  function abs(x) { return x < 0 ? -x : x }
  FNR == NR { la[++na] = $0; next }
  { lb[++nb] = $0 }
  END {
    worst = 0; nbad = 0
    if (rca != rcb) fail("exit codes " rca " and " rcb)
    if (na != nb) fail(na " lines against " nb)
    n = na < nb ? na : nb
    for (i = 1; i <= n; i++) {
      ca = split(la[i], wa, /[ \t,\[\]\(\)"]+/); cb = split(lb[i], wb, /[ \t,\[\]\(\)"]+/)
      if (ca != cb) { fail("line " i ": " la[i] " / " lb[i]); continue }
      for (k = 1; k <= ca; k++) {
        if (iswhole(wa[k]) && iswhole(wb[k])) {
          if (wa[k] + 0 != wb[k] + 0) fail("line " i ": counts " wa[k] " / " wb[k] " (whole numbers must be equal)")
        } else if (isnum(wa[k]) && isnum(wb[k])) {
          d = abs(wa[k] - wb[k]); if (d > worst) worst = d
          if (d > tol + 0) fail("line " i ": " wa[k] " / " wb[k] " (difference " d ")")
        } else if (wa[k] != wb[k]) { fail("line " i ": " la[i] " / " lb[i]); break }
      }
    }
    printf "compare: %d lines, largest numeric difference %g (tolerance %g)\n", na, worst, tol
    exit nbad > 0 ? 1 : 0
  }' "$out/fa" "$out/fb"
