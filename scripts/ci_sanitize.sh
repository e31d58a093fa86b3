#!/usr/bin/env bash
# Every test (unit tests, scenarios, the robustness tests) built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run. GCC leaves float-to-integer overflow out of
# -fsanitize=undefined, so it is asked for by name.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset sanitize \
  -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow"
cmake --build --preset sanitize
ctest --preset sanitize
