#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the game and its assets: no tests, benchmarks or tools, nor their libraries.
bash scripts/setup.sh --play
cmake --preset play
cmake --build --preset play
exec build/play/src/host/desktop/hazine "$@"
