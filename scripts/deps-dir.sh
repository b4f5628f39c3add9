#!/usr/bin/env bash
# Prints the folder of pinned source archives the build should use instead of the network:
# $TSLV_DEPS_DIR when set, else the nearest shared/deps beside the checkout or one of its
# parents (build machines without network access keep the archives there). Prints nothing
# when there is none; the build then fetches each library from upstream.
set -euo pipefail

if [[ -n "${TSLV_DEPS_DIR:-}" ]]; then
    printf '%s\n' "$TSLV_DEPS_DIR"
    exit 0
fi

dir="$(cd "$(dirname "$0")/.." && pwd)"
while [[ "$dir" != "/" ]]; do
    dir="$(dirname "$dir")"
    if [[ -f "$dir/shared/deps/SHA256SUMS" ]]; then
        printf '%s\n' "$dir/shared/deps"
        exit 0
    fi
done
