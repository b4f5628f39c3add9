#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: first the
# Release build (unit, host-level and display tests) and the plug-in validator on it, then the unit tests and the
# hosted editor tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the thread-safety test
# under ThreadSanitizer, a short run of each fuzz target, and the Windows VST3 checked under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs="$(nproc)"
deps_dir="$(./scripts/deps-dir.sh)"
# The helper tool JUCE builds while configuring each folder goes through the compiler cache too.
command -v ccache >/dev/null && export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
# Configuring each build folder builds JUCE's helper program the same way (a debug build of
# five JUCE modules): with paths made relative to the checkout and the working folder left out
# of the hash, the folders after the first take it from the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

# Ninja builds a configuration as one graph, so a target's files need not wait for the
# libraries it links; a build folder made earlier keeps the generator it was made with.
generator_for() { [[ -f "$1/CMakeCache.txt" ]] || printf -- '-GNinja'; }

cmake -S . -B build $(generator_for build) -DCMAKE_BUILD_TYPE=Release -DTSLV_DEPS_DIR="$deps_dir"
cmake --build build --parallel "$jobs"
(cd build && xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$jobs")

# The plug-in validator on the Release VST3: strictness 10 once, and ten random orders for each
# of its fixed seeds (scripts/pluginval.sh).
TSLV_JOBS="$jobs" xvfb-run -a -s "-screen 0 1280x1024x24" ./scripts/pluginval.sh

cmake -S . -B build-asan $(generator_for build-asan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSLV_DEPS_DIR="$deps_dir" -DTSLV_SANITIZE=ON -DTSLV_BUILD_TOOLS=OFF -DTSLV_BUILD_HOST_TESTS=ON
cmake --build build-asan --target TessalineTests TessalineVocals_VST3 TessalineHostTests --parallel "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$jobs" --label-exclude host \
        --exclude-regex '_NOT_BUILT$') # the host-level programs this stage does not build
# Of the host-level tests, those that open, resize and close the editor in a host while
# audio runs, with the plug-in and the host both sanitised.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a ctest --output-on-failure --no-tests=error --label-regex host --tests-regex 'EditorInHost|HostRobustness')

# ThreadSanitizer: only the thread-safety test, in its own build (host, editor and
# audio threads sharing one processor).
cmake -S . -B build-tsan $(generator_for build-tsan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSLV_DEPS_DIR="$deps_dir" -DTSLV_TSAN=ON -DTSLV_BUILD_TOOLS=OFF -DTSLV_BUILD_HOST_TESTS=OFF
cmake --build build-tsan --target TessalineThreadTests --parallel "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    setarch "$(uname -m)" -R xvfb-run -a build-tsan/tests/TessalineThreadTests

# Fuzzing: a short bounded run of each libFuzzer target from the seed corpus
# (README.md tells how to run longer). New inputs go to build-fuzz, never to the repo.
fuzz_seconds="${TSLV_FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz $(generator_for build-fuzz) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSLV_DEPS_DIR="$deps_dir" -DTSLV_FUZZ=ON \
    -DTSLV_BUILD_TESTS=OFF -DTSLV_BUILD_TOOLS=OFF
cmake --build build-fuzz --target FuzzPluginState FuzzPresetFile FuzzUpdateList --parallel "$jobs"
for entry in FuzzPluginState:state:xml FuzzPresetFile:preset:xml FuzzUpdateList:update:json; do
    IFS=: read -r target corpus dictionary <<< "$entry"
    mkdir -p "build-fuzz/corpus/$corpus"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build-fuzz/tests/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 \
        -dict="tests/fuzz/$dictionary.dict" -artifact_prefix="build-fuzz/" -print_final_stats=1 \
        "build-fuzz/corpus/$corpus" "tests/fuzz/corpus/$corpus"
done

# Windows: the VST3 cross-built with mingw-w64 (build-windows/: only the plug-in, Steinberg's
# validator, our test host and the check of the Windows-only paths), checked under Wine. Every Wine step, in the build (the built-in
# measurements, the bundle's moduleinfo.json) and in the checks, runs on one virtual display with
# one wine server, in a fresh prefix, so nothing a previous run saved is found.
rm -rf build-windows/wine
mkdir -p build-windows/wine
TSLV_JOBS="$jobs" WINEPREFIX="$(pwd)/build-windows/wine" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    wineserver -p
    trap "wineserver -k; wineserver -w" EXIT
    ./scripts/build-windows.sh TessalineVocals_VST3 validator TessalineWindowsHost TessalineWindowsPaths
    ./scripts/check-windows.sh'
