#!/usr/bin/env bash
# The offline path by mouse clicks in a real window under a virtual display: home screen,
# play, the world map, level 1; then a second start on the same store shows the life spent
# (4 lives on the heart). Needs xvfb-run and xdotool (Debian packages xvfb, xdotool).
# Usage: tools/shots/window-path.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/shots}"
mkdir -p "$out"
store="$(mktemp -d)/store.sqlite"
inner="$(mktemp)"
cat >"$inner" <<INNER
set -euo pipefail
"$build/pebblequest" --store "$store" >"$out/window-1.log" 2>&1 &
pid=\$!
sleep 5
win=\$(xdotool search --sync --name "Pebble Quest" | head -1)
# The play button: (320, top - 750) inside the home screen's middle, scaled by 562/770 on 640x960.
xdotool mousemove --window "\$win" 320 807 click 1
sleep 3
# Level 1's stone on the map, scrolled to its bottom, stands at (300, 100).
xdotool mousemove --window "\$win" 300 860 click 1
sleep 4
kill \$pid; wait \$pid 2>/dev/null || true
"$build/pebblequest" --store "$store" --start map --screenshot "$out/window-again.png" --frames 30 >"$out/window-2.log" 2>&1
INNER
xvfb-run -a -s "-screen 0 800x1000x24" bash "$inner"
rm -f "$inner"
grep -q "Play Game" "$out/window-1.log" && grep -q "Level: 1" "$out/window-1.log" \
  && echo "home -> map -> level 1 by clicks; the map on the second start: $out/window-again.png"
