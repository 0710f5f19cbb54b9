#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, and the web site, and runs every test.
# VELMORA_JOBS sets the number of parallel build jobs and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs="${VELMORA_JOBS:-$(nproc)}"
# The browser test opens the web build's site.
VELMORA_JOBS="$jobs" ./scripts/web.sh build
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-tests -j"$jobs"
cd build-tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
set +e
ctest --output-on-failure -j"$jobs" 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
# The room programs once more in a build without sanitizers, in a folder of its own: there the normal
# allocator hands a new room the freed address of the old one, so a test that tells rooms apart by
# address fails here though it passes above. Their results join ctest.log under "<name>-release".
roomTargets=$(cd ../tests && for d in room_*/; do printf 'test_%s ' "${d%/}"; done)
if cmake -S .. -B ../build-rooms-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCH=OFF -DVELMORA_JNI=OFF >/dev/null &&
   cmake --build ../build-rooms-release -j"$jobs" --target $roomTargets >/dev/null; then
  (cd ../build-rooms-release && ctest -R '^room_' --output-on-failure -j"$jobs") 2>&1 |
    sed -E 's/(Test +#[0-9]+: room_[a-z_]+)/\1-release/' | tee -a ctest.log
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
else
  echo "  0/0 Test  #0: room_programs-release ***Failed (the build without sanitizers)" | tee -a ctest.log
  status=1
fi
set -e
# The closing line says what passed and what failed.
passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log || true)
failed=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' ctest.log | grep -vc ' Passed' || true)
failedNames=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' ctest.log | grep -v ' Passed' | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/' | tr '\n' ' ' || true)
echo "velmora tests: ${passed} passed, ${failed} failed${failedNames:+ (${failedNames% })}"
exit "$status"
