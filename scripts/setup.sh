#!/usr/bin/env bash
# Installs what Hazine needs to build, test and play on Debian 12, as root or through sudo.
# Only packages that are missing are installed; a machine that has them all is left alone.
# `setup.sh --play` installs only what building and playing the game needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev
  fonts-dejavu-core
)
if [ "${1:-}" != "--play" ]; then
  # The tests, the benchmarks, the window under Xvfb, and the checks of the installed desktop entry
  # and AppStream metainfo.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils appstream)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
