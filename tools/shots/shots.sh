#!/usr/bin/env bash
# Screenshots of every screen of the offline game at 640x960 and 720x1280, for looking at
# them as a player would: the home screen after its intro, the world map at the bottom and
# in the middle, the level popup, the lives popup (without lives, and with lives credited),
# and level 1. Each shot runs on its own scratch store, seeded where the screen needs
# progress.  Usage: tools/shots/shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/shots}"
game="$build/pebblequest"
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# seed STORE KEY=VALUE...: writes integers and reals straight into a store file.
seed() {
  python3 - "$@" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value)")
for kv in sys.argv[2:]:
    k, v = kv.split("=", 1)
    db.execute("INSERT OR REPLACE INTO data(key, value) VALUES(?, ?)", (k, float(v) if "." in v else int(v)))
db.commit()
PY
}

# Levels 1..25 won with 1 to 3 stars, level 26 open: the map opens at offset -1920.
progress() {
  local args=()
  for i in $(seq 1 25); do args+=("state$i=0" "rank$i=$(( i % 3 + 1 ))" "highscore$i=$(( 1000 * i ))"); done
  seed "$1" "${args[@]}" state26=1 life=3
}

# The design point of level N's button on a map opened at offset -1920 (y up, screen).
level_point() {
  python3 - "$root/data/map.json" "$1" <<'PY'
import json, sys
objs = json.load(open(sys.argv[1]))["layers"][1]["objects"]
o = objs[int(sys.argv[2]) - 1]
print(f"{o['x']},{12480 - o['y'] - 1920 + 40}")
PY
}

now=$(date +%s)
for size in 640x960 720x1280; do
  h=${size#*x}; w=${size%x*}
  top=$(( h * 640 / w ))
  shot() { local name="$1"; shift; "$game" --size "$size" --screenshot "$out/$name-$size.png" "$@" >/dev/null 2>&1; }
  shot home --store "$scratch/home-$size.sqlite" --frames 120
  shot home-settings --store "$scratch/home-$size.sqlite" --frames 120 --tap "100:565,$(( top - 75 ))"
  shot map-bottom --store "$scratch/bottom-$size.sqlite" --start map --frames 45
  progress "$scratch/middle-$size.sqlite"
  shot map-middle --store "$scratch/middle-$size.sqlite" --start map --frames 45
  shot map-settings --store "$scratch/middle-$size.sqlite" --start map --frames 45 --tap "20:565,$(( top - 75 ))"
  progress "$scratch/popup-$size.sqlite"
  shot level-popup --store "$scratch/popup-$size.sqlite" --start map --frames 90 --tap "20:$(level_point 22)"
  seed "$scratch/nolives-$size.sqlite" life=0 last_time=$now.0 no_life=1
  shot lives-popup-empty --store "$scratch/nolives-$size.sqlite" --start map --frames 70
  seed "$scratch/credited-$size.sqlite" life=0 last_time=$(( now - 1000 )).0 no_life=1
  shot lives-popup --store "$scratch/credited-$size.sqlite" --start map --frames 70
  shot level-1 --store "$scratch/level-$size.sqlite" --level 1 --frames 90
done
ls "$out"
