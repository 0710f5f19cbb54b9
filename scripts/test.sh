#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
cd build-tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
ctest --output-on-failure -j"$(nproc)"
