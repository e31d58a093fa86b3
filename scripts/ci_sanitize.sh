#!/usr/bin/env bash
# Every test (unit tests, scenarios, the robustness tests) built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer (float-to-integer overflow included): any report fails the run. It is the
# fuzzers' build (build/fuzz) with the tests switched on, so the fuzz step that follows builds nothing
# more. (The "sanitize" preset does the same with GCC for a developer.)
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The long sweeps of pure arithmetic take a sample here; the native run sweeps them whole.
export HAZINE_QUICK_SWEEPS=1
out=build/fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAZINE_FUZZ_WITH_TESTS=ON >/dev/null
cmake --build "$out"
ctest --test-dir "$out" --output-on-failure -j"$(($(nproc) * 2))"
