#!/usr/bin/env bash
# Plays every shipped level with the greedy bot on seeds 1, 2 and 3 and keeps what the
# simulator printed, so a change that must not alter play can be checked against a run of
# the code before it.
#
#   tools/sim/check-identical.sh record DIR     write the runs into DIR (made empty first)
#   tools/sim/check-identical.sh compare DIR    run again and compare with DIR; exit 1 and
#                                               name every run that differs
#
# Each run leaves three files: N-S.out (the final dump after "bot 1000 greedy"), N-S.trace
# (one digest per dump of a second run that dumps after every move, so a difference in
# the middle of a level shows even when the level ends the same) and N-S.err (standard
# error and the exit status of both runs).
#
# Environment: SIM (default build/pebblequest-sim), LEVELS (default every data/map/map-N.tmx),
# SEEDS (default "1 2 3"), JOBS (default nproc).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sim="${SIM:-$root/build/pebblequest-sim}"
seeds="${SEEDS:-1 2 3}"
jobs="${JOBS:-$(nproc)}"

usage() {
  echo "usage: $0 record|compare DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
mode="$1"
dir="$2"
case "$mode" in record|compare) ;; *) usage ;; esac
[ -x "$sim" ] || { echo "$0: no simulator at $sim (build it first)" >&2; exit 2; }

if [ -n "${LEVELS:-}" ]; then
  levels="$LEVELS"
else
  levels="$(ls "$root/data/map" | sed -n 's/^map-\([0-9]*\)\.tmx$/\1/p' | sort -n | tr '\n' ' ')"
fi
[ -n "$levels" ] || { echo "$0: no levels found under $root/data/map" >&2; exit 2; }

# The per-move trace: one move at a time and a dump after each. The bot stops at the end
# of the level, so the surplus dumps repeat the final state.
trace_script="$(mktemp)"
out="$(mktemp -d)"
trap 'rm -rf "$trace_script" "$out"' EXIT
for _ in $(seq 400); do printf 'bot 1 greedy\ndump\n'; done >"$trace_script"

export SIM_BIN="$sim" TRACE_SCRIPT="$trace_script" OUT_DIR="$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
one_run() {
  local n="${1%-*}" s="${1#*-}" base="$OUT_DIR/$1" rc
  rc=0
  printf 'bot 1000 greedy\ndump\n' | "$SIM_BIN" --level "$n" --seed "$s" - >"$base.out" 2>"$base.err" || rc=$?
  echo "exit $rc" >>"$base.err"
  rc=0
  "$SIM_BIN" --level "$n" --seed "$s" "$TRACE_SCRIPT" 2>>"$base.err" | while IFS= read -r line; do
    printf '%s' "$line" | sha1sum | cut -d' ' -f1
  done >"$base.trace" || rc=$?
  echo "trace exit $rc" >>"$base.err"
}
export -f one_run

runs=()
for n in $levels; do for s in $seeds; do runs+=("$n-$s"); done; done
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'one_run {}'

if [ "$mode" = record ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$out"/* "$dir"/
  echo "recorded ${#runs[@]} runs into $dir"
  exit 0
fi

[ -d "$dir" ] || { echo "$0: no reference directory $dir" >&2; exit 2; }
differ=0
for r in "${runs[@]}"; do
  for ext in out trace err; do
    if ! cmp -s "$out/$r.$ext" "$dir/$r.$ext"; then
      echo "differs: level ${r%-*} seed ${r#*-} ($ext)"
      differ=1
    fi
  done
done
if [ $differ -eq 0 ]; then
  echo "identical: ${#runs[@]} runs"
fi
exit $differ
