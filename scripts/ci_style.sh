#!/usr/bin/env bash
# Every C++ file of the project is formatted as .clang-format says; a file that differs fails the run
# and is named, with `clang-format -i FILE` as the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "ci_style: ${#bad[@]} files are not formatted (clang-format -i FILE):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "ci_style: ${#files[@]} files formatted"
