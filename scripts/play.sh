#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display, else the headless demo.
# Extra arguments go to the program (see ./build/host/desktop/velmora --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build --target velmora -j"$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/host/desktop/velmora "$@"
else
  mkdir -p build/demo
  echo "no display: running the headless demo into build/demo/"
  exec ./build/host/desktop/velmora --headless --seconds 13 --script scripts/demo.script \
    --trace build/demo/trace.jsonl --screenshot 4:build/demo/title.png --screenshot 8:build/demo/selection.png \
    --screenshot 12.5:build/demo/room.png "$@"
fi
