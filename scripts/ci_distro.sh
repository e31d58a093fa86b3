#!/usr/bin/env bash
# The game built as a Debian packager builds it: dpkg-buildflags' CXXFLAGS, CPPFLAGS and LDFLAGS
# (-D_FORTIFY_SOURCE, -fstack-protector-strong, relro) with -O3 in place of -O2, no build type of
# ours, warnings shown but not errors, Debian's games layout under /usr. Only the game, hazine-sim and
# the tests are built (no benchmarks, tools or link checks), then every test runs; then a plain Release
# build of the two programs, as a player builds from source. The package step
# packs this build (build/distro).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/distro
export DEB_CXXFLAGS_MAINT_STRIP=-O2 DEB_CXXFLAGS_MAINT_APPEND=-O3
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "ci_distro: CXXFLAGS=$cxxflags LDFLAGS=$ldflags"
CXXFLAGS=$cxxflags LDFLAGS=$ldflags cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
  -DHAZINE_WERROR=OFF -DHAZINE_BUILD_BENCH=OFF -DHAZINE_BUILD_TOOLS=OFF -DHAZINE_LINK_CHECK=OFF >/dev/null
cmake --build "$out" >"$out.log" 2>&1 || { tail -50 "$out.log"; exit 1; }
echo "ci_distro: built ($(grep -c 'warning:' "$out.log" || true) compiler warnings, in $out.log)"
ctest --test-dir "$out" --output-on-failure -j"$(nproc)"

# And the plainest build of all, as a player who builds from source runs it: no preset and no flags but
# the build type (CMake's Release is -O3), warnings shown but not errors. Only the two programs, which
# then play a scenario of the examples.
plain=build/release
env -u HAZINE_WERROR cmake -S . -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$plain" --target hazine hazine-sim >"$plain.log" 2>&1 || { tail -50 "$plain.log"; exit 1; }
echo "ci_distro: plain Release built ($(grep -c 'warning:' "$plain.log" || true) compiler warnings, in $plain.log)"
"$plain/src/host/sim/hazine-sim" tests/scenarios/examples/treasury_debit.hsim | diff - tests/scenarios/examples/treasury_debit.out
echo "ci_distro: the plain Release build plays the examples' scenario as it must"
