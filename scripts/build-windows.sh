#!/usr/bin/env bash
# Installs the Windows cross-build tools (mingw-w64, Wine) and builds the Windows VST3 into
# build-windows/, from the same sources as the Linux build. Extra arguments name other targets
# to build instead (the checks: validator, TessalineWindowsHost). Steps of the build that run
# programs it made (the built-in measurements, the bundle's moduleinfo.json) run them under Wine,
# in the prefix $WINEPREFIX (default build-windows/wine).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --windows

targets=("$@")
((${#targets[@]})) || targets=(TessalineVocals_VST3)

export WINEPREFIX="${WINEPREFIX:-$(pwd)/build-windows/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=" # a new prefix asks to install Mono and Gecko otherwise
command -v ccache >/dev/null && export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
# JUCE's helper program, built natively while configuring, then comes from the cache when a Linux
# build folder of this checkout built it already.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=true

generator=()
[[ -f build-windows/CMakeCache.txt ]] || generator=(-GNinja)
cmake -S . -B build-windows "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DTSLV_DEPS_DIR="$(./scripts/deps-dir.sh)" \
    -DTSLV_BUILD_TESTS=OFF -DTSLV_BUILD_TOOLS=OFF
# The prefix is set up before the build, not in the middle of its first step that runs Wine.
mkdir -p "$WINEPREFIX"
wine wineboot --init > /dev/null 2>&1
cmake --build build-windows --target "${targets[@]}" --parallel "${TSLV_JOBS:-$(nproc)}"

if [[ " ${targets[*]} " == *" TessalineVocals_VST3 "* ]]; then
    echo
    echo "Built: $(pwd)/build-windows/TessalineVocals_artefacts/Release/VST3/Corvanth Tessaline Vocal Effect Free Demo.vst3"
fi
