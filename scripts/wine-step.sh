#!/usr/bin/env bash
# Runs a Windows program made by the build under Wine, for the build's own steps (the toolchain's
# emulator). Its output goes through a file: processes Wine starts on the side (its system
# services, the desktop) would otherwise keep the build step's output open, and the build would
# wait for them as long as the wine server stays up.
set -uo pipefail
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
WINEDEBUG="${WINEDEBUG:--all}" wine "$@" < /dev/null > "$output" 2>&1
status=$?
cat "$output"
exit "$status"
