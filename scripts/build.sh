#!/usr/bin/env bash
# Installs the dependencies and builds the plug-in (Release VST3).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTSLV_DEPS_DIR="$(./scripts/deps-dir.sh)"
cmake --build build --target TessalineVocals_VST3 --parallel "$(nproc)"

echo
echo "Built: $(pwd)/build/TessalineVocals_artefacts/Release/VST3/Corvanth Tessaline Vocal Effect Free Demo.vst3"
