#!/usr/bin/env bash
# Runs every libFuzzer program side by side for a given time each, seeded with the files of the asset
# pack that suit its reader, and lists what was found with the command that replays each finding.
#
#     scripts/fuzz.sh [SECONDS] [BUILD_DIR]     (default 600 s each, build-fuzz)
#
# Builds the programs with clang first (apt-get install -y clang libclang-rt-14-dev when missing). A
# program keeps going after a crash (libFuzzer's fork mode), so one finding does not end its search.
# Findings and the grown corpora stay in BUILD_DIR/fuzz-runs/<program>/. VELMORA_JOBS sets the build's
# parallel jobs (default 2, as for the other long runs); the seven programs then all run at once.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build="${2:-build-fuzz}"
echo "building $build with clang (the sanitizer build; the first time takes several minutes)"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_LIBFUZZER=ON \
    -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF -DVELMORA_JNI=OFF >/dev/null || exit 1
programs=(inflate particle plist png scene sheet skeleton)
cmake --build "$build" -j"${VELMORA_JOBS:-2}" --target "${programs[@]/#/libfuzz_}" velmora_assets || exit 1
pack="$build/assets"
runs="$build/fuzz-runs"

# The pack's files that each reader reads.
seeds_for() {
    case "$1" in
    png|inflate) find "$pack" -name '*.png' ;;
    scene) find "$pack" -name '*.csb' ;;
    skeleton) find "$pack" \( -name '*.json' -o -name '*.atlas' \) ;;
    particle|plist|sheet) find "$pack" -name '*.plist' ;;
    esac
}

for program in "${programs[@]}"; do
    dir="$runs/$program"
    mkdir -p "$dir/corpus" "$dir/found"
    seeds_for "$program" | head -n 200 | xargs -r cp -t "$dir/corpus" 2>/dev/null
    (
        cd "$dir" &&
        ASAN_OPTIONS=detect_leaks=1 "../../tests/fuzz/libfuzzer/libfuzz_$program" -fork=1 -ignore_crashes=1 \
            -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix=found/ corpus >log.txt 2>&1
    ) &
done
echo "fuzzing ${programs[*]} for $seconds s each, all at once; logs in $runs/<program>/log.txt"
wait

total=0
for program in "${programs[@]}"; do
    dir="$runs/$program"
    found=$(find "$dir/found" -type f | wc -l)
    total=$((total + found))
    runsDone=$(grep -oE '#[0-9]+' "$dir/log.txt" | tail -n 1)
    echo "libfuzz_$program: ${runsDone:-#?} inputs, corpus $(find "$dir/corpus" -type f | wc -l) files, $found finding(s)"
    for file in "$dir"/found/*; do
        [ -f "$file" ] && echo "  replay: $build/tests/fuzz/libfuzzer/libfuzz_$program '$file'"
    done
done
echo "fuzzing: ${#programs[@]} programs, $seconds s each, $total finding(s)"
[ "$total" -eq 0 ]
