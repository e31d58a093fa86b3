#!/usr/bin/env bash
# CI's browser-build step: builds the `web` preset, plays every hazine-sim scenario with the node build
# byte for byte against the native hazine-sim (built by scripts/test.sh before this step), then plays
# the page in headless Chromium as a phone (tests/web, node's test runner with playwright-core), and
# its short play-through in WebKit and Gecko (tests/web/engines.test.mjs), and through the nginx
# configuration docs/serving.md gives (tests/web/docs_server.test.mjs). The
# screenshots of the browser test are kept in build/web/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
bash tests/web/node_scenarios.sh build/default/src/host/sim/hazine-sim build/web/src/host/sim/hazine-sim.js \
  tests/scenarios

# The browsers: Chromium, and the other engines phones use for the short play-through: WebKit
# (WebKitGTK's MiniBrowser through WebKitWebDriver, in Xvfb) and Gecko (Firefox ESR through WebDriver BiDi);
# and nginx with its brotli module, which serves the site with docs/serving.md's configuration
# (tests/web/docs_server.test.mjs starts its own on loopback; Debian also starts one on port 80 where
# no policy-rc.d forbids it).
browsers=(chromium webkit2gtk-driver firefox-esr xvfb nginx libnginx-mod-http-brotli-static)
missing=()
for p in "${browsers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then run=(); else run=(sudo); fi
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
npm test
