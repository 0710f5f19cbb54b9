#!/usr/bin/env bash
# The corruption sweep under the sanitizers: every file of the asset pack broken three ways, each time
# through the title, the selection and every room; the pack in slices of files, each slice a process of
# its own and several side by side, so a sanitizer stop costs only its slice. At the end the number of
# runs and every failing one with the command that replays it.
#
#     scripts/sweep.sh [BUILD_DIR]     (build-soak; VELMORA_JOBS slices at once, default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-soak}"
jobs="${VELMORA_JOBS:-2}"
slice=10
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target test_soak velmora_assets >/dev/null || exit 1
logs="$build/sweep-runs"
mkdir -p "$logs"
program="$(pwd)/$build/tests/test_soak"
files=$(find "$build/assets" -maxdepth 1 -type f | wc -l)

run_slice() {
    first="$1"
    log="$logs/files-$first.log"
    if SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy VELMORA_SWEEP="$first:$slice" ASAN_OPTIONS=detect_leaks=1 \
        timeout 3600 "$program" --gtest_filter=CorruptionSweepTest.* >"$log" 2>&1; then
        echo "ok $first"
    else
        echo "FAILED $first"
    fi
}
export -f run_slice
export logs slice program

seq 0 "$slice" $((files - 1)) | xargs -P "$jobs" -I{} bash -c 'run_slice {}' >"$logs/summary.txt"
runs=$(grep -ho 'corruption sweep: .*, \([0-9]*\) runs' "$logs"/files-*.log | sed -E 's/.*, ([0-9]+) runs/\1/' | paste -sd+ | bc)
failed=$(grep -c '^FAILED' "$logs/summary.txt")
echo "corruption sweep: $files files, ${runs:-0} runs, $failed failing slice(s)"
grep '^FAILED' "$logs/summary.txt" | sort -n -k2 | while read -r _ first; do
    echo "  files $first to $((first + slice - 1)) ($logs/files-$first.log):"
    grep -h 'replay: VELMORA_SWEEP' "$logs/files-$first.log" | sed -E 's/.*replay: /    /' | sort -u
    grep -q 'replay: VELMORA_SWEEP' "$logs/files-$first.log" ||
        echo "    VELMORA_SWEEP=$first:$slice $program --gtest_filter=CorruptionSweepTest.*"
done
[ "$failed" -eq 0 ]
