#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display, else the headless demo.
# Extra arguments go to the program (see ./build/host/desktop/velmora --help).
# VELMORA_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh play
jobs="${VELMORA_JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_JNI=OFF >/dev/null
cmake --build build --target velmora -j"$jobs"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/host/desktop/velmora "$@"
fi
demo=build/demo
mkdir -p "$demo"
echo "no display: running the headless demo (the title, the room selection, the doctor's room)"
status=0
./build/host/desktop/velmora --headless --seconds 13 --script scripts/demo.script --trace "$demo/trace.jsonl" \
  --screenshot "4:$demo/title.png" --screenshot "8:$demo/selection.png" --screenshot "12.5:$demo/room.png" \
  "$@" || status=$?
if [ "$status" -eq 0 ]; then
  echo "the demo wrote $demo/trace.jsonl (its events, one JSON object a line) and three screenshots:"
  echo "  $demo/title.png, $demo/selection.png, $demo/room.png"
else
  echo "the demo failed (exit status $status)" >&2
fi
exit "$status"
