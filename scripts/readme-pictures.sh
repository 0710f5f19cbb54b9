#!/usr/bin/env bash
# Makes the README's pictures of the five rooms (readme/room-*.png) with the headless program: from the
# title, the room's house on the selection, then its card closed, at half the reference size so the
# pictures stay small. Run it again when the pack's art changes.
#     scripts/readme-pictures.sh [BUILD_DIR]     (default build, as ./scripts/play.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build}/host/desktop/velmora"
[ -x "$program" ] || { echo "no $program: run ./scripts/play.sh first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each house's point on the selection, in the points of a 384 x 512 window (half of 768 x 1024).
for room in "dressup 114 337" "queen 270 337" "doctor 114 217" "music 270 217" "fox 275 117"; do
  set -- $room
  printf '5.0 down 192 256\n5.1 up 192 256\n9.0 down %s %s\n9.1 up %s %s\n11.0 down 313 425\n11.1 up 313 425\n' \
    "$2" "$3" "$2" "$3" >"$work/$1.script"
  "$program" --headless --size 384x512 --seed 1 --seconds 12.6 --script "$work/$1.script" \
    --screenshot "12.5:readme/room-$1.png"
  echo "readme/room-$1.png"
done
