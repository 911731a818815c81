#!/usr/bin/env bash
# Exports every level file given with Tiled's command line, so a file the level editor
# cannot open fails here; prints each failing file and Tiled's message.
set -u
tiled="$1"
shift
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
status=0
for f in "$@"; do
  if ! msg="$(QT_QPA_PLATFORM=offscreen timeout 60 "$tiled" --export-map json "$f" "$out/level.json" 2>&1)"; then
    echo "Tiled cannot open $f: $msg"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "Tiled opened $# level files"
exit "$status"
