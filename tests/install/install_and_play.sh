#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the prefix elsewhere (nothing may point back
# at the build tree or the first prefix), and plays level 3 from there: the installed game
# must find its pictures, levels and map with no options, and write its store under
# XDG_DATA_HOME.  Usage: install_and_play.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
prefix="$scratch/moved"
for f in bin/pebblequest share/pebblequest/map.json share/pebblequest/tiled_properties.xml \
         share/pebblequest/map/map-3.tmx share/pebblequest/qua.ttf share/pebblequest/bgr_home.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
log="$scratch/game.log"
cd "$scratch"
# A level in play: the mission popup is dismissed by a tap and one swipe is made.
XDG_DATA_HOME="$scratch/xdg" "$prefix/bin/pebblequest" --level 3 --frames 150 \
  --screenshot "$scratch/level.png" --tap 60:320,480 >"$log" 2>&1 || { cat "$log"; exit 1; }
[ -s "$scratch/level.png" ] || { echo "no screenshot"; exit 1; }
if grep -E "not built|cannot|missing|failed" "$log"; then echo "the installed game could not read its files"; exit 1; fi
grep -q "Level: 3" "$log" || { cat "$log"; echo "level 3 did not start"; exit 1; }
# The installed simulator plays level 3 to its end with the bot, from the installed data.
"$prefix/bin/pebblequest-sim" --level 3 --seed 1 - <<<$'bot 300 greedy\ndump' >"$scratch/sim.json" 2>"$log" \
  || { cat "$log"; exit 1; }
python3 - "$scratch/sim.json" <<'PY' || exit 1
import json, sys
d = json.loads(open(sys.argv[1]).readline())
assert d["level"] == 3 and d["gameType"] and d["score"] > 0 and d["gameStatus"] != 0, d
PY
# The home screen and the map from the installed tree, with the store in the data directory.
XDG_DATA_HOME="$scratch/xdg" "$prefix/bin/pebblequest" --start map --frames 30 --screenshot "$scratch/map.png" >"$log" 2>&1 \
  || { cat "$log"; exit 1; }
if grep -E "map.json|not built|cannot" "$log"; then exit 1; fi
[ -f "$scratch/xdg/pebblequest/UserDefault.sqlite" ] || { echo "no store under XDG_DATA_HOME"; ls -R "$scratch/xdg"; exit 1; }
echo "installed game played level 3 from $prefix"
