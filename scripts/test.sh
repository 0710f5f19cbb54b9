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
set -e
# The closing line says what passed and what failed.
passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log || true)
failed=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' ctest.log | grep -vc ' Passed' || true)
failedNames=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' ctest.log | grep -v ' Passed' | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/' | tr '\n' ' ' || true)
echo "velmora tests: ${passed} passed, ${failed} failed${failedNames:+ (${failedNames% })}"
exit "$status"
