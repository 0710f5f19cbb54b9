#!/usr/bin/env bash
# The corruption sweep under the sanitizers: every file of the asset pack broken three ways, each time
# through the title, the selection and every room; the pack in slices of files, each slice a process of
# its own and several side by side, so a sanitizer stop costs only its slice. At the end the number of
# runs and every failing one with the command that replays it.
#
#     scripts/sweep.sh [BUILD_DIR] [FIRST COUNT]
#
# (build-soak; VELMORA_JOBS slices at once, default 2.) FIRST and COUNT sweep a sample: the pack's files
# FIRST to FIRST + COUNT - 1 in the order of the sweep's own list, such as `scripts/sweep.sh build-soak 0 3`.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-soak}"
jobs="${VELMORA_JOBS:-2}"
slice=10
echo "building $build (the sanitizer build; the first time takes several minutes)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target test_soak velmora_assets || exit 1
logs="$build/sweep-runs"
mkdir -p "$logs"
program="$(pwd)/$build/tests/test_soak"
files=$(find "$build/assets" -maxdepth 1 -type f | wc -l)
from="${2:-0}"
count="${3:-$((files - from))}"
if [ "$from" -ge "$files" ] || [ "$count" -le 0 ]; then
  echo "the pack has $files files (0 to $((files - 1))); nothing to sweep from $from" >&2
  exit 2
fi
to=$((from + count < files ? from + count : files))

run_slice() {
    first="$1"
    log="$logs/files-$first.log"
    size=$((to - first < slice ? to - first : slice))
    if SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy VELMORA_SWEEP="$first:$size" ASAN_OPTIONS=detect_leaks=1 \
        timeout 3600 "$program" --gtest_filter=CorruptionSweepTest.* >"$log" 2>&1; then
        echo "ok $first"
    else
        echo "FAILED $first"
    fi
}
export -f run_slice
export logs slice program to

echo "files $from to $((to - 1)) of $files, in slices of $slice, $jobs at a time; each line says how one ended"
seq "$from" "$slice" $((to - 1)) | xargs -P "$jobs" -I{} bash -c 'run_slice {}' | tee "$logs/summary.txt"
runs=$(grep -ho 'corruption sweep: .*, \([0-9]*\) runs' "$logs"/files-*.log | sed -E 's/.*, ([0-9]+) runs/\1/' | paste -sd+ | bc)
failed=$(grep -c '^FAILED' "$logs/summary.txt")
echo "corruption sweep: files $from to $((to - 1)) of $files, ${runs:-0} runs, $failed failing slice(s)"
grep '^FAILED' "$logs/summary.txt" | sort -n -k2 | while read -r _ first; do
    last=$((first + slice < to ? first + slice - 1 : to - 1))
    echo "  files $first to $last ($logs/files-$first.log):"
    grep -h 'replay: VELMORA_SWEEP' "$logs/files-$first.log" | sed -E 's/.*replay: /    /' | sort -u
    grep -q 'replay: VELMORA_SWEEP' "$logs/files-$first.log" ||
        echo "    VELMORA_SWEEP=$first:$((last - first + 1)) $program --gtest_filter=CorruptionSweepTest.*"
done
[ "$failed" -eq 0 ]
