#!/usr/bin/env bash
# The store and the log-in by mouse clicks in a real window under a virtual display, with the
# desktop stand-in answering for the app's Java part:
#   1. level 3: the one hammer is spent on a jewel, the hammer tapped again opens the store,
#      the hammer product is bought (5 hammers stored);
#   2. the world map without lives: level 1 opens the lives popup, its buy button the store,
#      the lives product is bought (5 lives stored);
#   3. the home screen's log-in button with a configured profile logs in (the id and name are
#      stored), and on the next start the button is gone.
# Needs xvfb-run, xdotool and sqlite3. Usage: tools/shots/window-store.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/shots}"
mkdir -p "$out"
tmp="$(mktemp -d)"
store="$tmp/store.sqlite"
host="$tmp/desktop.json"
echo '{"profile":{"id":"1001","name":"Ann"}}' >"$host"
inner="$tmp/inner.sh"
cat >"$inner" <<INNER
set -euo pipefail
click() { xdotool mousemove --window "\$1" "\$2" "\$3" click 1; }
game() {
  "$build/pebblequest" --store "$store" --host-settings "$host" "\$@" >>"$out/window-store.log" 2>&1 &
  pid=\$!
  sleep 5
  win=\$(xdotool search --sync --name "Pebble Quest" | head -1)
}
# 1. Level 3 (window points, y down): the mission popup, the hammer of the bar at (580, 875),
#    a jewel in the middle, the hammer again, then the store's top button.
game --level 3
click \$win 320 480; sleep 2
click \$win 580 875; sleep 1
click \$win 320 480; sleep 3
click \$win 580 875; sleep 3

click \$win 320 370; sleep 3
kill \$pid; wait \$pid 2>/dev/null || true
# 2. The map without lives: level 1 (300, 875), the lives popup's buy button, the lives product.
sqlite3 "$store" "INSERT OR REPLACE INTO data VALUES('life',0); INSERT OR REPLACE INTO data VALUES('last_time',\$(date +%s));"
game --start map
click \$win 300 875; sleep 3
click \$win 320 540; sleep 3
click \$win 320 710; sleep 3
kill \$pid; wait \$pid 2>/dev/null || true
# 3. The home screen's log-in button, then the map takes the answer.
game
click \$win 320 880; sleep 5
kill \$pid; wait \$pid 2>/dev/null || true
"$build/pebblequest" --store "$store" --host-settings "$host" --screenshot "$out/window-home-again.png" --frames 90 >>"$out/window-store.log" 2>&1
INNER
xvfb-run -a -s "-screen 0 800x1000x24" bash "$inner"
value() { sqlite3 "$store" "SELECT value FROM data WHERE key='$1'"; }
echo "hammers stored: $(value item_bua) (5 expected), lives stored: $(value life) (5 expected)," \
     "logged in as: $(value user_facebook) $(value name) (1001 Ann expected)"
echo "log: $out/window-store.log; the home screen on the next start: $out/window-home-again.png"
rm -rf "$tmp"
