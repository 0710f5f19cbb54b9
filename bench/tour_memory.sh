#!/bin/sh
# Peak resident memory of a tour of the whole game with every frame drawn (--frame-times): the title, the
# selection, then each of the five rooms in turn (its house tapped, its card closed, the back key), back at
# the selection. The figure a tablet's memory budget is held to; pictures a room no longer uses must go.
# Usage: bench/tour_memory.sh [--size WxH] [BUILD_DIR] (defaults 768x1024 and build-rel; use a release
# build: a debug one measures the sanitizers). Prints the peak in KiB and MiB.
set -eu
size=768x1024
if [ "${1:-}" = "--size" ]; then
    size=${2:?tour_memory: --size needs WxH}
    shift 2
fi
build=${1:-build-rel}
program=$build/host/desktop/velmora
[ -x "$program" ] || { echo "tour_memory: no program at $program (build it first)" >&2; exit 1; }
width=${size%x*}
height=${size#*x}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The houses' places on the selection at 768x1024, in the order the tour visits them.
{
    echo "4.5 down 384 512"
    echo "4.55 up 384 512"
    t=7
    for house in "200 690" "568 690" "200 420" "568 420" "580 170"; do
        echo "$t down $house"
        echo "$t.05 up $house"
        echo "$((t + 1)).2 down 650 880"
        echo "$((t + 1)).25 up 650 880"
        echo "$((t + 2)).5 key back"
        t=$((t + 5))
    done
} | awk -v w="$width" -v h="$height" '
    $2 == "down" || $2 == "up" { $3 = $3 * w / 768; $4 = $4 * h / 1024 } { print }' > "$work/tour.script"
/usr/bin/time -f '%M' -o "$work/peak" "$program" --headless --size "$size" --seed 1 --seconds 35 \
    --script "$work/tour.script" --frame-times "$work/frames.csv" ${TRACE:+--trace "$TRACE"} >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
kib=$(cat "$work/peak")
echo "tour at $size, every frame drawn: peak resident $kib KiB ($(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB)"
