#!/usr/bin/env bash
# The same bytes from any folder: a second clone of this commit in another folder, with another build
# folder, builds only the game, hazine-sim and the page; their stripped programs must equal this
# checkout's (build/default, made by scripts/test.sh) byte for byte, and the page's folder
# (build/web/site, made by the web step) file for file. A difference names the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
for need in build/default/src/host/desktop/hazine build/default/src/host/sim/hazine-sim build/web/site/sw.js; do
  [ -e "$need" ] || { echo "ci_reproducible: no $need (the default build and the web step make it)" >&2; exit 1; }
done
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "ci_reproducible: this checkout has changes that a clone would not have" >&2
  exit 1
fi
work=$(mktemp -d /tmp/hazine-elsewhere.XXXXXX)
trap 'rm -rf "$work"' EXIT
other=$work/another/folder/hazine
git clone -q --no-local "$here" "$other"
(
  cd "$other"
  cmake --preset default >/dev/null
  cmake --build --preset default --target hazine hazine-sim >/dev/null
  cmake --preset web >/dev/null
  cmake --build --preset web --target hazine-site >/dev/null
)

failed=0
for program in src/host/desktop/hazine src/host/sim/hazine-sim; do
  strip -o "$work/here.bin" "build/default/$program"
  strip -o "$work/there.bin" "$other/build/default/$program"
  if cmp -s "$work/here.bin" "$work/there.bin"; then
    echo "ci_reproducible: $(basename "$program"): the same $(stat -c %s "$work/here.bin") bytes from both folders"
  else
    echo "ci_reproducible: $(basename "$program") differs in $(cmp -l "$work/here.bin" "$work/there.bin" | wc -l) bytes"
    failed=1
  fi
done
if diff -r -q build/web/site "$other/build/web/site"; then
  echo "ci_reproducible: the page: the same $(find build/web/site -type f | wc -l) files from both folders (version $(cat build/web/site/version.txt))"
else
  failed=1
fi
# No folder of either checkout may show in what is served or installed.
if grep -rlF -e "$here" -e "$other" build/web/site "$work/here.bin"; then
  echo "ci_reproducible: a build folder is written in the files above"
  failed=1
fi
exit $failed
