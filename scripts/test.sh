#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit tests and hazine-sim scenarios).
# With HAZINE_CI_FULL=1 (as CI runs it) it goes on with scripts/ci_full.sh: sanitizer build, fuzzing,
# crash harness, soak and the ARM64 build under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# CI's builds treat warnings as errors (a build elsewhere only shows them).
if [ "${HAZINE_CI_FULL:-0}" = 1 ]; then export HAZINE_WERROR=${HAZINE_WERROR:-ON}; fi
cmake --preset default
cmake --build --preset default
ctest --preset default
if [ "${HAZINE_CI_FULL:-0}" = 1 ]; then
  bash scripts/ci_full.sh
fi
