#!/usr/bin/env bash
# Every hazine-sim scenario played by the browser build's hazine-sim.js under node and by the native
# hazine-sim: standard output and exit status must be the same, byte for byte.
# usage: tests/web/node_scenarios.sh NATIVE_SIM NODE_SIM_JS [SCENARIO_DIR...]
set -uo pipefail
native=$1 js=$2
shift 2
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$(dirname "$0")/../scenarios")
export NODE_PATH=/usr/share/nodejs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
while IFS= read -r script; do
  "$native" "$script" >"$work/native.out" 2>/dev/null
  native_status=$?
  node --no-experimental-fetch "$js" "$script" >"$work/node.out" 2>/dev/null
  node_status=$?
  if cmp -s "$work/native.out" "$work/node.out" && [ "$native_status" = "$node_status" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "DIFFERS: $script (native status $native_status, node status $node_status)"
    diff "$work/native.out" "$work/node.out" | head -20
  fi
done < <(find "${dirs[@]}" -name '*.hsim' | sort)
echo "node scenarios: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
