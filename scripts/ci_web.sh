#!/usr/bin/env bash
# CI's browser-build step: builds the `web` preset and plays every hazine-sim scenario with the node
# build, byte for byte against the native hazine-sim (built by scripts/test.sh before this step).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
bash tests/web/node_scenarios.sh build/default/src/host/sim/hazine-sim build/web/src/host/sim/hazine-sim.js \
  tests/scenarios
