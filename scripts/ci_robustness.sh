#!/usr/bin/env bash
# The save under crashes and power cuts and the game under long random play, on the default build:
# 200 kills of the player on one save file, 20 orderly stops and 100 power cuts (each rebuilt three
# ways), every one losing at most the bound of 1.1 s of play, then a few of each in real time; the
# same power cuts on a disk that ignores syncs must be caught; then HAZINE_SOAK_DAYS (10 by default)
# game days of random play on a real save file, checked every game hour and reopened at the end. The
# played script is kept in build/default/soak.hsim.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/tools
"$bin/hazine-crash" --kills "${HAZINE_CRASH_KILLS:-200}" --terms "${HAZINE_CRASH_TERMS:-20}" \
  --power-cuts "${HAZINE_CRASH_CUTS:-100}" --store build/default/crash.db
# The same in real time with the window's store, whose writer thread the game never waits for: fewer
# and longer lives (about a minute).
"$bin/hazine-crash" --real-time --kills "${HAZINE_CRASH_RT_KILLS:-10}" --terms 2 --power-cuts 4 \
  --store build/default/crash-rt.db
# A store whose writes never reach the disk for sure must fail the power cuts.
if nosync=$("$bin/hazine-crash" --kills 0 --terms 0 --power-cuts 20 --ignore-syncs \
  --store build/default/crash-nosync.db); then
  echo "$nosync" | tail -4
  echo "ci_robustness: the crash harness did not catch a disk that ignores syncs"
  exit 1
fi
echo "$nosync" | grep -E "power cuts|rebuilt disks|largest loss after a power cut|FAIL"
echo "ci_robustness: the crash harness caught the disk that ignores syncs, as it must"
"$bin/hazine-soak" --days "${HAZINE_SOAK_DAYS:-10}" --seed "${HAZINE_SOAK_SEED:-1}" --quiet \
  --script build/default/soak.hsim
