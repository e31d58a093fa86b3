#!/usr/bin/env bash
# The browser build: installs what is missing (Debian's emscripten with its node), builds the `web`
# preset (hazine-sim.js for node and the page in build/web/site) and serves the page on port 8000, so a
# phone on the same network can open http://<this machine's address>:8000.
# usage: scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1 port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

packages=(emscripten nodejs node-acorn nlohmann-json3-dev cmake ninja-build fonts-dejavu-core fonttools brotli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then run=(); elif command -v sudo >/dev/null 2>&1; then run=(sudo); else
    echo "web: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  echo "web: installing ${missing[*]}"
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

cmake --preset web
cmake --build --preset web
[ "$serve" = 1 ] || exit 0
site=build/web/site
if [ ! -f "$site/index.html" ]; then
  echo "web: $site/index.html was not built" >&2
  exit 1
fi
echo "web: serving $site on http://localhost:$port (and on this machine's network addresses)"
exec python3 -m http.server "$port" --bind 0.0.0.0 --directory "$site"
