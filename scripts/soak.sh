#!/usr/bin/env bash
# A long random-touch hunt under the sanitizers: each seed a process of its own, several side by side,
# so a sanitizer stop or a hang costs only its own seed; at the end the failing seeds with the command
# that replays each, and the touch events sent.
#
#     scripts/soak.sh FIRST COUNT [GESTURES] [BUILD_DIR]    (600 gestures a seed, build-soak)
#
# VELMORA_JOBS sets how many seeds run at once (default 2). Each seed's output is in
# BUILD_DIR/soak-runs/seed-N.log.
set -uo pipefail
cd "$(dirname "$0")/.."
first="$1"
count="$2"
gestures="${3:-600}"
build="${4:-build-soak}"
jobs="${VELMORA_JOBS:-2}"
echo "building $build (the sanitizer build; the first time takes several minutes)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target test_soak velmora_assets || exit 1
logs="$build/soak-runs"
mkdir -p "$logs"
program="$(pwd)/$build/tests/test_soak"

run_seed() {
    seed="$1"
    log="$logs/seed-$seed.log"
    if SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy VELMORA_SOAK_SEEDS="$seed:1" VELMORA_SOAK_GESTURES="$gestures" \
        ASAN_OPTIONS=detect_leaks=1 timeout 1800 "$program" --gtest_filter=SoakTest.ExtraSeedsFromTheEnvironment >"$log" 2>&1; then
        echo "ok $seed"
    else
        echo "FAILED $seed"
    fi
}
export -f run_seed
export logs gestures program

echo "seeds $first to $((first + count - 1)), $jobs at a time; each line says how one ended"
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'run_seed {}' | tee "$logs/summary.txt"
events=$(grep -ho 'random-touch hunt: .* \([0-9]*\) touch events' "$logs"/seed-*.log 2>/dev/null |
    sed -E 's/.* ([0-9]+) touch events/\1/' | paste -sd+ | bc)
failed=$(grep -c '^FAILED' "$logs/summary.txt")
echo "random-touch hunt: seeds $first to $((first + count - 1)), ${events:-0} touch events, $failed failing seed(s)"
grep '^FAILED' "$logs/summary.txt" | sort -n -k2 | while read -r _ seed; do
    echo "  seed $seed ($logs/seed-$seed.log); replay:"
    echo "    VELMORA_SOAK_SEEDS=$seed:1 VELMORA_SOAK_GESTURES=$gestures $program --gtest_filter=SoakTest.ExtraSeedsFromTheEnvironment"
done
[ "$failed" -eq 0 ]
