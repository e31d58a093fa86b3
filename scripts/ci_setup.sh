#!/usr/bin/env bash
# Installs what the full CI run needs beyond scripts/setup.sh: clang (and clang-format) with its sanitizer and fuzzer
# runtimes, the ARM64 cross compiler, qemu-user, lintian for the Debian package, and the arm64 builds of GoogleTest and SQLite (Debian
# multiarch). Only what is missing is installed.
set -euo pipefail

native=(clang clang-format libclang-rt-14-dev g++-aarch64-linux-gnu qemu-user lintian)
arm64=(libgtest-dev:arm64 libsqlite3-dev:arm64)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if [ "$(id -u)" -eq 0 ]; then run=(); elif command -v sudo >/dev/null 2>&1; then run=(sudo); else run=(false); fi
apt() { "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }

missing=()
for p in "${native[@]}"; do installed "$p" || missing+=("$p"); done
# The arm64 libraries need the architecture first; apt then also reads the arm64 package lists. Each
# arm64 library must have the same version as its amd64 twin, so apt may bring libc6 and a few other
# amd64 libraries up to the current point release at the same time.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "ci_setup: adding the arm64 architecture"
  "${run[@]}" dpkg --add-architecture arm64
  need_update=1
fi
for p in "${arm64[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "${run[0]:-}" = false ]; then
  echo "ci_setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
echo "ci_setup: installing ${missing[*]}"
apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"
