#!/usr/bin/env bash
# Every speed and memory figure of the game in one table, measured on this machine:
#   bash bench/run.sh           the full run (about ten minutes)
#   bash bench/run.sh --quick   a short run that only shows the table works (CI)
# Builds the default preset, then runs each benchmark several times pinned to one core (HAZINE_BENCH_CPU,
# else the last core): the store, the office's logic (fixed egg counts, a real save file), a game day of
# an office left alone for a hundred days, a soak for the memory figures, and the desktop window in a
# real Xvfb window with the renderer the game picks itself, and the page in headless Chromium (a phone,
# and a slow phone). Each figure is printed with the median, the
# worst and the best of its runs against its target (judged on the median) or its anchor, and the table
# ends with how many targets were met. Other work on the machine slows every figure: the load average is
# printed with the table.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
bin=build/default

if [ $quick = 1 ]; then
  reps=2 min_time=0.02 days=3 day_reps=1 soak_days=3 desktop_reps=1 idle=3 frames=120 hitch=3
else
  reps=5 min_time=0.5 days=100 day_reps=3 soak_days=100 desktop_reps=3 idle=30 frames=600 hitch=60
fi
cores=$(nproc)
cpu=${HAZINE_BENCH_CPU:-$((cores - 1))}
other=$((cpu > 0 ? cpu - 1 : cpu))
pin=() pin2=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu") pin2=(taskset -c "$cpu,$other")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # name, command...: keeps the figure lines "NAME = VALUE UNIT (target OP LIMIT ...)" or "(anchor ...)"
  local name=$1
  shift
  echo "--- $name" >&2
  "$@" >"$out/$name.txt" 2>"$out/$name.err" || { echo "$name failed:" >&2; cat "$out/$name.err" >&2; return 1; }
  grep -E '^[^=]+ = [-0-9.]+' "$out/$name.txt" >>"$out/figures.txt" || true
}
# Google Benchmark's --benchmark_min_time takes plain seconds in this version.
for r in $(seq "$reps"); do
  run "store-$r" "${pin[@]}" "$bin/bench/prefs_bench" --benchmark_min_time=$min_time
  run "office-$r" "${pin[@]}" "$bin/bench/office_bench" --benchmark_min_time=$min_time \
    --benchmark_filter='^(EmptyFrame|OfficeFrame|TapFrames|DestroyMany)'
done
# The same frames with the save file in memory: what the disk's synced commits add to a frame.
if [ -d /dev/shm ]; then
  for r in $(seq "$reps"); do
    run "office-shm-$r" "${pin[@]}" "$bin/bench/office_bench" --benchmark_min_time=$min_time \
      --benchmark_filter='^OfficeFrame/.*/drawn:0' --save-dir /dev/shm
  done
fi
# The saving hitch: a minute of real-time play on the save file and one on the memory store, the disk
# kept busy by another writer; the game thread and the store's writer thread get a core each.
run hitch "${pin2[@]}" "$bin/bench/prefs_bench" --benchmark_filter=NONE --hitch-seconds $hitch
for r in $(seq "$day_reps"); do
  run "day-$r" "${pin[@]}" "$bin/bench/office_bench" --benchmark_filter='^UntouchedDay' --days $days
done
run soak "${pin[@]}" "$bin/tools/hazine-soak" --days $soak_days --quiet
# Starting on saves grown huge or hostile (files of 300 MB; 30 MB in the quick run).
run hostile "$bin/bench/hostile_save_bench" $([ $quick = 1 ] && echo --quick)
desktop=""
if [ -x "$bin/bench/desktop_bench" ] && command -v xvfb-run >/dev/null; then
  # The window's own process on the pinned core, the X server beside it; the start-up clock starts
  # at the exec of the window's process.
  for r in $(seq "$desktop_reps"); do
    run "desktop-$r" xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c "$cpu,$other" sh -c \
      'HAZINE_EXEC_NS=$(date +%s%N) exec taskset -c '"$cpu"' "$0" "$@"' \
      "$bin/bench/desktop_bench" --idle-seconds $idle --frames $frames --benchmark_min_time=$min_time
  done
  desktop=$(sed -n 's/^Hazine desktop figures (\(.*\))$/\1/p' "$out/desktop-1.txt")
else
  echo "(no desktop figures: the window is not built or xvfb-run is missing)" >&2
fi

# The page in headless Chromium, when it is built (scripts/web.sh) and Chromium is there: not pinned,
# since the browser spreads its work over processes of its own.
if [ -f build/web/site/index.html ] && command -v chromium >/dev/null && [ -d tests/web/node_modules ]; then
  # The full run gives Lighthouse's scores too, with the Lighthouse pinned in bench/web's lock file
  # (three runs against scripts/web_server.py); the quick run takes them only where it is installed.
  if [ $quick = 0 ] && [ ! -d bench/web/node_modules/lighthouse ]; then
    (cd bench/web && npm ci --no-audit --no-fund --loglevel=error) || echo "(no Lighthouse: npm ci in bench/web failed)" >&2
  fi
  run web node bench/web/web_bench.mjs $([ $quick = 1 ] && echo --quick)
else
  echo "(no page figures: build the page with scripts/web.sh and run npm ci in tests/web)" >&2
fi

model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo
echo "Hazine figures on $(uname -m), $cores cores, ${model:-unknown CPU}$([ $quick = 1 ] && echo ' (quick run)')"
echo "pinned to core $cpu; $reps runs of the store and office figures, $day_reps of the untouched day," \
  "$desktop_reps of the desktop${desktop:+ ($desktop)}; load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
  function met(value, op, limit) {
    if (op == "<") return value < limit; if (op == "<=") return value <= limit
    if (op == ">") return value > limit; if (op == ">=") return value >= limit
    return -1
  }
  function sortn(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
  }
  {
    split($0, halves, " = "); name = halves[1]; rest = substr($0, length(name) + 4)
    value = rest; sub(/ *\(.*$/, "", value)
    n = value; sub(/ .*/, "", n); unit = value; sub(/^[^ ]* */, "", unit)
    if (!(name in count)) { order[++names] = name; units[name] = unit
      note = ""; if (match(rest, /\((target|anchor)[^)]*\)/)) note = substr(rest, RSTART + 1, RLENGTH - 2)
      sub(/;.*/, "", note); notes[name] = note }
    values[name, ++count[name]] = n + 0
  }
  END {
    printf "%-58s %12s %12s %12s   %-18s %s\n", "figure", "median", "worst", "best", "target", "met"
    for (k = 1; k <= names; ++k) {
      name = order[k]; c = count[name]
      for (i = 1; i <= c; ++i) v[i] = values[name, i]
      sortn(v, c)
      median = c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
      note = notes[name]; target = ""; ok = ""; worst = v[c]; best = v[1]
      if (note ~ /^target /) {
        target = substr(note, 8); split(target, t, " ")
        if (t[1] ~ />/) { worst = v[1]; best = v[c] }
        r = met(median, t[1], t[2] + 0)
        ok = r == 1 ? "yes" : "NO"
        if (r == 1 && met(worst, t[1], t[2] + 0) == 0) ok = "yes (the worst run not)"
        ++targets; if (r == 1) ++reached
      } else if (note != "") target = "anchor"
      fmt = (median >= 1000 || median == int(median)) ? "%.0f" : (median >= 10 ? "%.1f" : "%.2f")
      printf "%-58s %12s %12s %12s   %-18s %s\n", name, sprintf(fmt " %s", median, units[name]),
             sprintf(fmt " %s", worst, units[name]), sprintf(fmt " %s", best, units[name]), target, ok
    }
    printf "\n%d of %d targets met\n", reached, targets
  }' "$out/figures.txt"
