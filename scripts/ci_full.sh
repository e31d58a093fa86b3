#!/usr/bin/env bash
# The full CI run after the normal suite (scripts/test.sh runs it when HAZINE_CI_FULL=1): the layers
# (includes, and each library linked alone), sanitizer build of every test, short fuzz runs, crash
# harness and short soak, ARM64 cross build with the tests and scenarios under qemu, the browser build
# (node scenarios), a second clone in another folder that must build the same game, hazine-sim and page
# byte for byte, and the game built with Debian's compiler flags at -O3 in Debian's games layout with
# its tests, and that build packed as a .deb, checked by lintian, installed with apt and played under
# Xvfb. Each step runs even when an earlier one failed; the run fails if any did. Warnings are
# errors in every build of the run (scripts/test.sh sets HAZINE_WERROR) but the Debian-flags one, which
# builds as a packager's machine would.
# (scripts/ci_bench.sh, the benchmark table in its quick form, is left out to keep the whole run under
# twenty minutes on two cores.)
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/ci_setup.sh || exit 1

steps=(style layers robustness sanitize fuzz aarch64 web reproducible distro package)
passed=0 failed=0 summary=()
for step in "${steps[@]}"; do
  echo "=== ci: $step"
  start=$SECONDS
  if bash "scripts/ci_$step.sh"; then result=passed; passed=$((passed + 1)); else result=FAILED; failed=$((failed + 1)); fi
  summary+=("$(printf '%-11s %-7s %4d s' "$step" "$result" $((SECONDS - start)))")
done
echo "=== ci: summary"
printf '%s\n' "${summary[@]}"
echo "ci steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
