#!/usr/bin/env bash
# Installs the build into a fresh DESTDIR under /usr, in the layout the build was configured with (the
# default one, or Debian's games layout: BINDIR games, DATADIR share/games), as a player's machine or a
# package would get it, and checks what was installed: the game without hazine-sim, its desktop entry,
# icons and AppStream metainfo where desktops look for them and as their validators see them, the manual
# page and the licence, and no path of the source or build folder in any file; the installed game plays
# a short script from another folder with its installed assets and, without them, says so instead of
# reaching into the source tree; hazine-sim comes with the Development component.
# usage: check_install.sh BUILD SOURCE BINDIR DATADIR DATAROOTDIR APP_ID VERSION
set -euo pipefail
build=$1 source=$2 bindir=$3 datadir=$4 share=$5 id=$6 version=$7
root=$(mktemp -d /tmp/hazine-install.XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root/dest cmake --install "$build" --prefix /usr >/dev/null
usr=$root/dest/usr
game=$usr/$bindir/hazine
test -x "$game" || fail "no game installed in /usr/$bindir"
test ! -e "$usr/$bindir/hazine-sim" || fail "hazine-sim installed for players"
test -f "$usr/$datadir/hazine/assets/scenes/office.json" || fail "no assets in /usr/$datadir/hazine"
test -f "$usr/$share/man/man6/hazine.6" || fail "no manual page"
test -f "$usr/$share/doc/hazine/LICENSE" || fail "no licence"
test -f "$usr/$share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 48 64 128 256; do
  icon=$usr/$share/icons/hicolor/${size}x$size/apps/$id.png
  test -f "$icon" && [ "$(png_size "$icon")" = "${size}x$size" ] || fail "no $size px icon"
done
grep -qx "Icon=$id" "$usr/$share/applications/$id.desktop" || fail "the desktop entry does not name the icon $id"
desktop-file-validate "$usr/$share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$usr/$share/metainfo/$id.metainfo.xml" >"$root/appstream" ||
  fail "appstream: $(cat "$root/appstream")"
grep -q "<release version=\"$version\"" "$usr/$share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks release $version"
grep -q -- "^.B \\\\-\\\\-verbose" "$usr/$share/man/man6/hazine.6" || fail "the manual lacks an option"
grep -q "\"hazine $version\"" "$usr/$share/man/man6/hazine.6" || fail "the manual lacks the version"
# Nothing installed may carry the folders it was built in (the bytes must not depend on them).
for folder in "$(realpath "$source")" "$(realpath "$build")"; do
  if hits=$(grep -rlF "$folder" "$root/dest"); then fail "$folder is written in: $hits"; fi
done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software HAZINE_ASSETS=
mkdir "$root/elsewhere"
cd "$root/elsewhere"
printf 'load 1\nframes 2\ntap free\nframes 2\nexpect Tap.MoneyText.text "Hazine: 1 ₺"\n' >one.hsim
"$game" --culture tr-TR --store save.db --script one.hsim >/dev/null ||
  fail "the installed game does not play from its installed assets"
mv "$usr/$datadir/hazine/assets" "$root/assets.away"
if "$game" --culture tr-TR --store save2.db --script one.hsim >/dev/null 2>err; then
  fail "the installed game played without its assets"
fi
grep -qF "$usr/$datadir/hazine/assets" err || fail "the error does not name the missing assets: $(cat err)"

DESTDIR=$root/dev cmake --install "$build" --prefix /usr --component Development >/dev/null
test -x "$root/dev/usr/$bindir/hazine-sim" || fail "the Development component lacks hazine-sim"
echo "installed files pass (/usr/$bindir, /usr/$datadir/hazine)"
