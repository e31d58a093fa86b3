#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
if [ -x build/default/src/host/desktop/hazine ]; then
  exec build/default/src/host/desktop/hazine "$@"
fi
# Without the window (not built yet on this machine), play a short demo headless.
exec build/default/src/host/sim/hazine-sim scripts/demo.hsim
