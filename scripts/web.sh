#!/usr/bin/env bash
# The browser build: installs what is missing (Debian's emscripten with its node), builds the `web`
# preset (hazine-sim.js for node and the page in build/web/site) and serves the page on port 8000
# (scripts/web_server.py: the compressed copies, cache lifetimes, the Content-Security-Policy), so a
# phone on the same network can open http://<this machine's address>:8000. With --https it serves on
# port 8443 with a certificate made for this machine's addresses (scripts/web_cert.sh): a phone that
# accepts it once gets a secure context, with the offline copy, the save's lock and the clipboard.
# usage: scripts/web.sh [--build-only] [--https] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/web.sh [--build-only] [--https] [--port N]"
serve=1 https=0 port=
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --https) https=1 ;;
    --port) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; port=$2; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done

packages=(emscripten nodejs node-acorn nlohmann-json3-dev cmake ninja-build fonts-dejavu-core fonttools brotli gzip python3
  openssl librsvg2-bin terser)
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
addresses=$(hostname -I 2>/dev/null || true)
if [ "$https" = 1 ]; then
  port=${port:-8443}
  bash scripts/web_cert.sh build/web/cert
  echo "web: serving $site on https://localhost:$port"
  for a in $addresses; do case "$a" in *:*) ;; *) echo "     and https://$a:$port" ;; esac; done
  echo "     (a phone asks once whether to trust this machine's certificate)"
  exec python3 scripts/web_server.py --dir "$site" --port "$port" --cert build/web/cert/cert.pem --key build/web/cert/key.pem
fi
port=${port:-8000}
echo "web: serving $site on http://localhost:$port"
for a in $addresses; do case "$a" in *:*) ;; *) echo "     and http://$a:$port (no offline copy there: use --https)" ;; esac; done
exec python3 scripts/web_server.py --dir "$site" --port "$port"
