#!/usr/bin/env bash
# The Debian package, packed from CI's Debian-flags build (build/distro, left by scripts/ci_distro.sh):
# cpack -G DEB, lintian (an error fails the step; the warnings are printed), then the package installed
# on this machine with apt as a player would (apt install ./hazine_*.deb), the installed /usr/games/hazine
# started in a real X window under Xvfb from another folder, driven through every app by a script and
# pictured at each step, and the pictures checked (each shows something, the apps differ). The package
# is removed at the end; the .deb stays in build/distro.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD out=build/distro
[ -f "$out/build.ninja" ] || { echo "ci_package: no $out (scripts/ci_distro.sh makes it)" >&2; exit 1; }
if [ "$(id -u)" -eq 0 ]; then run=(); else run=(sudo); fi
apt() { "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }
command -v lintian >/dev/null || { apt update -qq && apt install -y -qq --no-install-recommends lintian; }

rm -f "$out"/hazine_*.deb
(cd "$out" && cpack -G DEB >cpack.log) || { cat "$out/cpack.log"; exit 1; }
deb=$(realpath "$out"/hazine_*.deb)
echo "ci_package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends | sed 's/^/ci_package: depends on /'
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || status=$?
grep -v 'not recommended' "$out/lintian.log" | sed 's/^/lintian: /' || true
if [ "$status" -ne 0 ]; then
  echo "ci_package: lintian found errors" >&2
  exit 1
fi

# A machine whose package lists are old or missing reads them first.
apt install -y -qq --no-install-recommends "$deb" >/dev/null 2>&1 ||
  { apt update -qq && apt install -y -qq --no-install-recommends "$deb" >/dev/null; }
trap 'apt remove -y -qq hazine >/dev/null 2>&1 || true' EXIT
test -x /usr/games/hazine || { echo "ci_package: the package installed no /usr/games/hazine" >&2; exit 1; }
desktop-file-validate /usr/share/applications/io.github.hazineoyunu.Hazine.desktop
/usr/games/hazine --version

play=$(mktemp -d)
cd "$play"
SDL_AUDIODRIVER=dummy HAZINE_ASSETS= XDG_DATA_HOME=$play/data timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" \
  /usr/games/hazine --culture tr-TR --store save.db --script "$src/tests/desktop/screenshots.hsim" \
  --screenshot 19_last.png
"$src/$out/tests/desktop/hazine_screenshot_check" "$play"/*.png
cp "$play/03_office.png" "$src/$out/installed_office.png"
rm -rf "$play"
echo "ci_package: the installed package plays in a window (build/distro/installed_office.png)"
