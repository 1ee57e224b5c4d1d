#!/bin/sh
# Runs the city traffic workload in our engine (bench_traffic_city) and in the Godot 3 peer
# (shared/peers/godot-city) side by side, for N = 10, 20, 50, 100 cars (as many pedestrians and
# ray casts a tick), and prints both mean tick times and their ratio.
#   bench/traffic_vs_godot.sh [BUILD_DIR]        (default: build)
# Env: PEER=path to the peer (default: ../shared/peers/godot-city beside the checkout, else
# /work/shared/peers/godot-city), NS="10 20 50 100".
# Goals: ours <= 0.4 x the peer's at N = 50 and 100; ours at N = 100 <= 2.2 x ours at N = 50.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
NS=${NS:-"10 20 50 100"}
if [ -z "${PEER:-}" ]; then
  PEER=$ROOT/../shared/peers/godot-city
  [ -x "$PEER/run.sh" ] || PEER=/work/shared/peers/godot-city
fi
OURS=$BUILD/bench/bench_traffic_city
[ -x "$OURS" ] || { echo "traffic_vs_godot: $OURS not built (cmake --build $BUILD --target bench_traffic_city)" >&2; exit 1; }
if ! command -v godot3-server >/dev/null 2>&1; then
  echo "traffic_vs_godot: installing godot3-server" >&2
  apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends godot3-server >/dev/null
fi

field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p" | head -n 1; }

bake=1
printf '%-5s %12s %12s %8s\n' N ours_ms godot_ms ratio
results=""
for n in $NS; do
  ours=$("$OURS" "N=$n" | grep '^ours ')
  peer=$(BAKE=$bake sh "$PEER/run.sh" "$n" 2>/dev/null | grep '^godot N=' || true)
  bake=0
  o=$(field "$ours" mean_ms)
  g=$(field "$peer" mean_ms)
  if [ -z "$g" ]; then
    printf '%-5s %12s %12s %8s\n' "$n" "$o" "failed" "-"
    continue
  fi
  ratio=$(awk "BEGIN{printf \"%.3f\", $o / $g}")
  printf '%-5s %12s %12s %8s\n' "$n" "$o" "$g" "$ratio"
  results="$results $n:$o"
done
o50=$(echo "$results" | tr ' ' '\n' | sed -n 's/^50://p')
o100=$(echo "$results" | tr ' ' '\n' | sed -n 's/^100://p')
if [ -n "$o50" ] && [ -n "$o100" ]; then
  echo "ours N=100 / N=50: $(awk "BEGIN{printf \"%.2f\", $o100 / $o50}") (linear: 2.00)"
fi
