#!/usr/bin/env bash
# The game on ARM64, its real target: cross-builds the engine, the game and the tests for aarch64
# (statically linked), runs the unit tests under qemu-aarch64, and runs every scenario script on both
# machines: each must print the same lines and end with the same status on both, and match its .out.
# Needs a finished default build (build/default) for the x86-64 side.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/aarch64
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/aarch64-toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DHAZINE_BUILD_DESKTOP=OFF -DHAZINE_BUILD_BENCH=OFF >/dev/null
cmake --build "$out"
# The scenario tests of that build would start the arm64 runner directly; they are run below instead.
# Signals to a program under qemu-user are the emulator's business; the orderly-stop tests and the
# crash harness (which stops its players with signals) run natively.
HAZINE_QUICK_SWEEPS=1 HAZINE_SIM_WRAPPER=qemu-aarch64 ctest --test-dir "$out" --output-on-failure -j"$(nproc)" -E "^scenario/|OrderlyStop|crash_harness"

x86=build/default/src/host/sim/hazine-sim
arm=$out/src/host/sim/hazine-sim
total=0 same=0 failed=0
while IFS= read -r script; do
  base=${script%.hsim}
  want_status=0
  [ -f "$base.status" ] && want_status=$(head -n1 "$base.status")
  a=$("$x86" "$script" 2>/dev/null; echo "exit $?")
  b=$(qemu-aarch64 "$arm" "$script" 2>/dev/null; echo "exit $?")
  want=$(cat "$base.out"; echo "exit $want_status")
  total=$((total + 1))
  if [ "$a" == "$b" ]; then same=$((same + 1)); else echo "differs on aarch64: $script"; diff <(echo "$a") <(echo "$b") | head -10; failed=1; fi
  if [ "$b" != "$want" ]; then echo "aarch64 output differs from $base.out"; failed=1; fi
done < <(find tests/scenarios -name '*.hsim' | sort)
echo "scenarios: $total, same lines and status on x86-64 and aarch64: $same"
exit $failed
