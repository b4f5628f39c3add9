#!/usr/bin/env bash
# Builds the plug-in validator from its pinned source (build-pluginval/) and runs it on the Release
# VST3 the way plug-in projects run it in CI: once at strictness 10, then ten repeats in random
# order for each of a few fixed seeds, so that every run checks the same orders. Its editor tests
# and "Allocations during process" are in. The runs go side by side (they mostly wait); run this
# on a display (xvfb-run). A failing run prints its seed, the command that replays it and its log.
set -euo pipefail
cd "$(dirname "$0")/.."

bundle="$PWD/build/TessalineVocals_artefacts/Release/VST3/Corvanth Tessaline Vocal Effect Free Demo.vst3"
[[ -d "$bundle" ]] || { echo "pluginval: build the Release VST3 first ($bundle)" >&2; exit 1; }

generator=()
[[ -f build-pluginval/CMakeCache.txt ]] || generator=(-GNinja)
cmake -S tests/pluginval -B build-pluginval "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DTSLV_DEPS_DIR="$(./scripts/deps-dir.sh)"
cmake --build build-pluginval --target pluginval --parallel "${TSLV_JOBS:-$(nproc)}"
pluginval="$PWD/build-pluginval/pluginval/pluginval_artefacts/Release/pluginval"

# The first two orders once lost a restored state to a late program change; the last one to the
# preset's values a host handed back after it had restored a state.
seeds=(0x489d60 0x1abfeab 0x2f6e01 0x5a17c3 0x7c0ffee 0x4376e29)
logs=build-pluginval/logs
rm -rf "$logs"
mkdir -p "$logs"

common=(--strictness-level 10 --validate-in-process --timeout-ms 1200000)
declare -A commands pids
commands[single]="$pluginval ${common[*]}"
for seed in "${seeds[@]}"; do
    commands[$seed]="$pluginval ${common[*]} --repeat 10 --randomise --random-seed $seed"
done

for run in "${!commands[@]}"; do
    ${commands[$run]} "$bundle" > "$logs/$run.log" 2>&1 &
    pids[$run]=$!
done

failed=0
for run in single "${seeds[@]}"; do
    if wait "${pids[$run]}"; then
        echo "pluginval $run: SUCCESS ($(grep -c '^Starting tests in: pluginval / Plugin info' "$logs/$run.log") passes)"
    else
        failed=1
        echo "pluginval $run: FAILED (log: $logs/$run.log); replay with:"
        echo "    ${commands[$run]} \"$bundle\""
        grep -n -B2 -A1 '!!! Test' "$logs/$run.log" | head -40 || tail -40 "$logs/$run.log"
    fi
done
exit "$failed"
