#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display, else the headless demo.
#   ./scripts/play.sh [OPTIONS]          OPTIONS go to the program (./build/host/desktop/velmora --help)
#   ./scripts/play.sh --xvfb [OPTIONS]   the window on a virtual display of its own (Xvfb), for a machine
#                                        with no screen: its screenshots show what a window would
# VELMORA_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh play
jobs="${VELMORA_JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_JNI=OFF >/dev/null
cmake --build build --target velmora -j"$jobs"
program=./build/host/desktop/velmora

if [ "${1:-}" = "--xvfb" ]; then
  shift
  # Xvfb picks a free display and writes its number to descriptor 3 once it is ready.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1280x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb <&3
  read -r display <&3 || true
  trap 'kill "$xvfb" 2>/dev/null' EXIT
  [ -n "$display" ] || { echo "the virtual display (Xvfb) did not start" >&2; exit 1; }
  echo "a window on the virtual display :$display (Xvfb)"
  status=0
  DISPLAY=":$display" "$program" "$@" || status=$?
  exit "$status"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

# The demo's taps are points of the 768 x 1024 window: at another size they would miss their buttons.
for arg in "$@"; do
  case "$arg" in
  --size|--size=*)
    echo "the headless demo plays in a window of 768x1024 points only (its taps are fixed points);" >&2
    echo "leave out --size, or run the program yourself: $program --headless --size WxH ..." >&2
    exit 2 ;;
  esac
done
demo=build/demo
mkdir -p "$demo"
echo "no display: running the headless demo (the title, the room selection, the doctor's room)"
status=0
"$program" --headless --seconds 13 --script scripts/demo.script --trace "$demo/trace.jsonl" \
  --screenshot "4:$demo/title.png" --screenshot "8:$demo/selection.png" --screenshot "12.5:$demo/room.png" \
  "$@" || status=$?
if [ "$status" -eq 0 ]; then
  echo "the demo wrote $demo/trace.jsonl (its events, one JSON object a line) and three screenshots:"
  echo "  $demo/title.png, $demo/selection.png, $demo/room.png"
else
  echo "the demo failed (exit status $status)" >&2
fi
exit "$status"
