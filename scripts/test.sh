#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: first the
# Release build (unit, host-level and display tests), then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
(cd build && xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSLV_SANITIZE=ON -DTSLV_BUILD_TOOLS=OFF -DTSLV_BUILD_HOST_TESTS=OFF
cmake --build build-asan --target TessalineTests --parallel "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$jobs")
