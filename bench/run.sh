#!/usr/bin/env bash
# Every speed and memory figure of the game in one table, measured on this machine:
#   bash bench/run.sh           the full run (about five minutes)
#   bash bench/run.sh --quick   a short run that only shows the table works (CI; no desktop figures)
# Builds the default preset, then runs the store benchmark, the office benchmark, a soak of 100 game
# days for the memory figures, and the desktop benchmark when the window is built.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
bin=build/default
min_time=0.5 days=100
if [ $quick = 1 ]; then min_time=0.02 days=3; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # name, command...: keeps the figure lines "NAME = VALUE (target ...)"
  local name=$1
  shift
  echo "--- $name" >&2
  "$@" >"$out/$name.txt" 2>"$out/$name.err" || { echo "$name failed:" >&2; cat "$out/$name.err" >&2; return 1; }
  grep -E '^[^=]+ = [-0-9.]+' "$out/$name.txt" >>"$out/figures.txt" || true
}
# Google Benchmark's --benchmark_min_time takes plain seconds in this version.
run store "$bin/bench/prefs_bench" --benchmark_min_time=$min_time
run office "$bin/bench/office_bench" --benchmark_min_time=$min_time
run soak "$bin/tools/hazine-soak" --days $days --quiet
if [ $quick = 0 ] && [ -x "$bin/bench/desktop_bench" ]; then
  run desktop env SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" "$bin/bench/desktop_bench" --benchmark_min_time=$min_time
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo
echo "Hazine figures on $(uname -m), $(nproc) cores, ${cpu:-unknown CPU}$([ $quick = 1 ] && echo ' (quick run)')"
awk '
  function met(value, op, limit) {
    if (op == "<") return value < limit; if (op == "<=") return value <= limit
    if (op == ">") return value > limit; if (op == ">=") return value >= limit
    return -1
  }
  BEGIN { printf "%-44s %14s   %-14s %s\n", "figure", "value", "target", "met"; }
  {
    split($0, halves, " = "); name = halves[1]; rest = halves[2]
    value = rest; sub(/ *\(.*$/, "", value)
    target = ""; ok = "";
    if (match(rest, /\(target [^)]*\)/)) {
      target = substr(rest, RSTART + 8, RLENGTH - 9)
      split(target, t, " "); n = value; sub(/ .*/, "", n)
      r = met(n + 0, t[1], t[2] + 0); ok = r == 1 ? "yes" : r == 0 ? "NO" : ""
    }
    printf "%-44s %14s   %-14s %s\n", name, value, target, ok
  }' "$out/figures.txt"
if [ -f "$out/desktop.txt" ]; then
  echo
  sed -n '/^Hazine desktop figures/,$p' "$out/desktop.txt"
fi
