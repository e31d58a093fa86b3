#!/usr/bin/env bash
# Installs what Hazine needs to build, test and play on Debian 12, as root or through sudo.
# Only packages that are missing are installed; a machine that has them all is left alone.
# `setup.sh --play` installs only what building and playing the game needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
  fonts-dejavu-core
)
if [ "${1:-}" != "--play" ]; then
  # The tests, the benchmarks, the window under Xvfb, the checks of the installed desktop entry and
  # AppStream metainfo, and the locales' sources for the tests under a decimal-comma locale.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils appstream locales)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The tests that switch the process locale need two whose decimal point is a comma.
locales=()
if [ "${1:-}" != "--play" ]; then
  for l in de_DE tr_TR; do
    locale -a 2>/dev/null | grep -qix "$l.utf-\?8" || locales+=("$l")
  done
fi
if [ ${#missing[@]} -eq 0 ] && [ ${#locales[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup: these are missing and neither root nor sudo is available: ${missing[*]} ${locales[*]}" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
for l in "${locales[@]}"; do
  echo "setup: generating the locale $l.UTF-8"
  "${run[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
