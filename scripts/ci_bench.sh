#!/usr/bin/env bash
# The benchmark table in its quick form, to show that every figure is still measured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/run.sh --quick
