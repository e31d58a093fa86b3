#!/usr/bin/env bash
# The save under crashes and the game under long random play, on the default build: 200 kills of the
# player on one save file (and 20 orderly stops), then HAZINE_SOAK_DAYS (10 by default) game days of
# random play checked every game hour. The played script is kept in build/default/soak.hsim.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/tools
"$bin/hazine-crash" --kills "${HAZINE_CRASH_KILLS:-200}" --terms "${HAZINE_CRASH_TERMS:-20}" \
  --store build/default/crash.db
"$bin/hazine-soak" --days "${HAZINE_SOAK_DAYS:-10}" --seed "${HAZINE_SOAK_SEED:-1}" --quiet \
  --script build/default/soak.hsim
