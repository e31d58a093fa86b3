#!/usr/bin/env bash
# Installs the build into a folder outside it, as a player's machine would get it, and checks what was
# installed: the game without hazine-sim, its desktop entry and AppStream metainfo as their validators
# see them, the manual page and the licence; the installed game plays from its installed assets and,
# without them, says so instead of reaching into the source tree; hazine-sim comes with the
# Development component.
set -euo pipefail
build=$1
root=$(mktemp -d /tmp/hazine-install.XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null
test -x "$root/usr/bin/hazine" || fail "no game installed"
test ! -e "$root/usr/bin/hazine-sim" || fail "hazine-sim installed for players"
test -f "$root/usr/share/man/man6/hazine.6" || fail "no manual page"
test -f "$root/usr/share/doc/hazine/LICENSE" || fail "no licence"
desktop-file-validate "$root/usr/share/applications/hazine.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.Hazine.metainfo.xml"
grep -q -- "^.B \\\\-\\\\-verbose" "$root/usr/share/man/man6/hazine.6" || fail "the manual lacks an option"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software HAZINE_ASSETS=
printf 'load 1\nframes 2\nexpect Tap.MoneyText.text "Hazine: 0 ₺"\n' >"$root/one.hsim"
"$root/usr/bin/hazine" --culture tr-TR --store "$root/save.db" --script "$root/one.hsim" >/dev/null ||
  fail "the installed game does not play from its installed assets"
mv "$root/usr/share/hazine/assets" "$root/assets.away"
if "$root/usr/bin/hazine" --culture tr-TR --store "$root/save2.db" --script "$root/one.hsim" >/dev/null 2>"$root/err"; then
  fail "the installed game played without its assets"
fi
grep -q "$root/usr/share/hazine/assets" "$root/err" || fail "the error does not name the missing assets: $(cat "$root/err")"

cmake --install "$build" --prefix "$root/dev" --component Development >/dev/null
test -x "$root/dev/bin/hazine-sim" || fail "the Development component lacks hazine-sim"
echo "installed files pass"
