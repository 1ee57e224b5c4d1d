#!/usr/bin/env bash
# The rules of compare_runs.sh, on made-up outputs: numbers with a fraction within the tolerance,
# whole numbers and words exactly, the same number of lines and the same exit status; --last looks
# at the last line only; the machine's own figures (wall time, build paths) are not compared.
#   compare_runs_test.sh
set -uo pipefail
compare="$(dirname "$0")/compare_runs.sh"
failed=0
# expected status | tolerance | options | output A | output B  (\n between lines; a last line
# "exit N" is not printed but makes the run end with status N)
cases=(
  "0|0.05||at 1.25 2.50|at 1.27 2.46"
  "1|0.05||at 1.25 2.50|at 1.31 2.50"
  "0|10||won in 122.9 s, 0 hero deaths, 5 enemies killed|won in 113.0 s, 0 hero deaths, 5 enemies killed"
  "1|10||won in 122.9 s, 0 hero deaths, 5 enemies killed|won in 122.9 s, 1 hero deaths, 5 enemies killed"
  "1|10||won in 122.9 s, 0 hero deaths, 5 enemies killed|won in 122.9 s, 0 hero deaths, 4 enemies killed"
  "1|10||won level 'level1' seed 2 in 100.0 s|lost level 'level1' seed 2 in 100.0 s"
  "0|0.05||health = 100.0|health = 100"
  "1|0.05||frame = 2240|frame = 2241"
  "0|0.05||p = [1.0,2.5e-05]|p = [1.0,7.7e-05]"
  "1|0.05||one\ntwo|one"
  "1|0.05||done\nexit 3|done"
  "0|0.05||done\nexit 3|done\nexit 3"
  "0|10|--last|autoplay: [5 s] at (37, 103)\nwon in 100.0 s|autoplay: [5 s] at (38, 103)\nwon in 101.0 s"
  "1|10|--last|fighting\nwon in 100.0 s|fighting\nlost in 100.0 s"
  "0|0.05||ran 2.5 s of wall time\nfile /x/build/y.json|ran 9.0 s of wall time\nfile /x/build-arm64/y.json"
)
# A made-up run: prints its lines and ends with the status of its "exit N" line.
run() {
  local text rc=0
  text=$(printf '%b' "$1")
  case "${text##*$'\n'}" in exit\ *) rc=${text##*exit }; text=${text%$'\n'*} ;; esac
  printf '%s\n' "$text"
  return "$rc"
}
export -f run
for c in "${cases[@]}"; do
  IFS='|' read -r want tol opt a b <<<"$c"
  # shellcheck disable=SC2086
  out=$(bash "$compare" "$tol" $opt -- bash -c 'run "$1"' _ "$a" -- bash -c 'run "$1"' _ "$b" 2>&1)
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: tolerance $tol $opt: '$a' against '$b': exit $got, expected $want"
    printf '%s\n' "$out" | sed 's/^/    /'
    failed=1
  else
    echo "ok ($got): '$a' against '$b'"
  fi
done
exit $failed
