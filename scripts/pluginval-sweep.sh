#!/usr/bin/env bash
# Runs pluginval on a VST3 for many fixed seeds (ten random orders each, strictness 10) and
# prints, per seed, how many of its repeats failed and the first failure of each. A developer
# tool for hunting order-dependent faults, not part of the test command; run it on a display
# (xvfb-run -a -s "-screen 0 1280x1024x24").
#
#   scripts/pluginval-sweep.sh PLUGINVAL BUNDLE LOG_DIR [SEEDS] [PARALLEL]
#
# SEEDS is how many seeds to run (default 100), taken in order from a fixed list, so two sweeps
# of the same count run the same orders; PARALLEL is how many runs go side by side (default 8).
set -euo pipefail

pluginval="$1"
bundle="$2"
logs="$3"
count="${4:-100}"
parallel="${5:-8}"
mkdir -p "$logs"

# A fixed, spread-out list: seed i is 0x5eed000 + i * 0x9e3779 (mod 2^28).
seeds=()
for ((i = 1; i <= count; ++i)); do
    seeds+=("$(printf '0x%x' $(((0x5eed000 + i * 0x9e3779) % 0x10000000)))")
done

run_one() {
    local seed="$1"
    local rc=0
    "$pluginval" --strictness-level 10 --validate-in-process --timeout-ms 1200000 \
        --repeat 10 --randomise --random-seed "$seed" "$bundle" > "$logs/$seed.log" 2>&1 || rc=$?
    echo "$rc" > "$logs/$seed.rc"
}
export -f run_one
export pluginval bundle logs

printf '%s\n' "${seeds[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

# A repeat failed when a "!!! Test" line appears after its "Test run: N" line; a run that ended
# on a signal (exit status over 128) is counted apart, with the repeat it had reached.
total=0
crashes=0
for seed in "${seeds[@]}"; do
    log="$logs/$seed.log"
    failed=$(awk '/^Test run: /{run=$3} /^!!! Test/{bad[run]=1} END{n=0; for (r in bad) n++; print n}' "$log")
    completed=$(grep -c '^Test run: ' "$log" || true)
    rc=$(cat "$logs/$seed.rc")
    total=$((total + failed))
    if [[ "$rc" -gt 128 ]]; then
        crashes=$((crashes + 1))
        echo "$seed: ended on signal $((rc - 128)) in repeat $completed; the log's last test:"
        grep '^Starting tests in: ' "$log" | tail -1 | sed 's/^/    /'
    fi
    if [[ "$failed" -gt 0 || "$completed" -lt 10 ]]; then
        echo "$seed: $failed of $completed repeats failed"
        grep -m3 '^!!! Test' "$log" | sed 's/^/    /'
    fi
done
echo "seeds: ${#seeds[@]}, failing repeats: $total, runs ended on a signal: $crashes"
