#!/usr/bin/env bash
# Checks the Windows VST3 under Wine: Steinberg's validator in its extensive mode (it must report
# no failed test), our test host (audio at 44.1 and 48 kHz in both latency modes, state, the
# editor in a window with a screenshot in build-windows/windows-checks/editor.png), then the
# plug-in's Windows-only paths. Build them first with:
#   scripts/build-windows.sh TessalineVocals_VST3 validator TessalineWindowsHost TessalineWindowsPaths
# Needs an X display (run under xvfb-run) and uses the prefix $WINEPREFIX (default
# build-windows/wine); a wine server still running from a build without a display must be ended
# first (wineserver -k), or no window can be made. Runs every check, then fails if one failed.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX="${WINEPREFIX:-$(pwd)/build-windows/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

checks=build-windows/windows-checks
bundle="build-windows/TessalineVocals_artefacts/Release/VST3/Corvanth Tessaline Vocal Effect Free Demo.vst3"
windows_bundle="$(winepath -w "$bundle")"

echo "Steinberg's validator (-e) on the Windows VST3:"
status=0
wine "$checks/validator.exe" -e "$windows_bundle" > "$checks/validator.log" 2>&1 || status=$?
summary="$(grep -E 'Result: [0-9]+ tests passed, [0-9]+ tests failed' "$checks/validator.log" | tail -1 || true)"
echo "${summary:-no summary line (exit status $status); see $checks/validator.log}"
failed=()
if ((status != 0)) || [[ ! "$summary" =~ \ 0\ tests\ failed ]]; then
    grep -E '\[(Failed|Error)\]' "$checks/validator.log" || tail -40 "$checks/validator.log"
    failed+=(validator)
fi

echo
echo "Test host:"
wine "$checks/TessalineWindowsHost.exe" "$windows_bundle" "$(winepath -w "$checks/editor.png")" || failed+=("test host")

echo
echo "Windows paths:"
(cd "$checks" && wine TessalineWindowsPaths.exe TessalineFakeInstaller.exe) || failed+=("Windows paths")

if ((${#failed[@]})); then
    echo "Windows checks failed: ${failed[*]}"
    exit 1
fi
