#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for HAZINE_FUZZ_SECONDS (30 by
# default). Seeds come from the repository: texts, the scenario scripts, the scene files and a save
# file written by hazine-sim. A crash, a sanitizer report or a broken property fails the run; the input
# that did it is kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${HAZINE_FUZZ_SECONDS:-30}
out=build/fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_decimal fuzz_money fuzz_script fuzz_scene fuzz_save fuzz_code hazine-sim

corpus=$out/corpus
mkdir -p "$corpus"/{decimal,money,script,scene,save,code} "$out/artifacts"
i=0
for text in "0" "1.5" "-1e38" "1,234.56" "1.234,56" " 12 " "+3e5" "1e39" "NaN" "-0" "0,5" "9.999.999" "1E-45"; do
  for culture in 0 1 2; do printf "\\x0${culture}%s" "$text" >"$corpus/decimal/seed$((i++))"; done
done
# Amounts as raw floats: 0, -0, 1, 999.99, 1e6, 1e15, -1e38, NaN, infinity, the smallest subnormal.
printf '\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x80\x3f\x5c\xff\x79\x44' >"$corpus/money/seed0"
printf '\x01\x00\x24\x74\x49\x80\x9f\x62\x58\x99\x76\x96\xfe\x00\x00\xc0\x7f\x00\x00\x80\x7f\x01\x00\x00\x00' >"$corpus/money/seed1"
# The script fuzzer plays on an office that is loaded already: its seeds are the scenario scripts
# without their load lines (an input may still load, at a cost).
for script in tests/scenarios/*/*.hsim; do
  grep -v '^load ' "$script" >"$corpus/script/$(basename "$script")" || true
done
# Inputs that once broke a fuzzer stay in the corpus, so the fault cannot come back unseen.
cp fuzz/seeds/script/* "$corpus/script/"
# Small pieces of scene data first (a short fault hides among the office's large files), then the files.
cp fuzz/seeds/scene/*.json assets/scenes/*.json "$corpus/scene/"
cp assets/scenes/office/*.json "$corpus/scene/" 2>/dev/null || true
# Save seeds: a failing call and its error (two bytes), the file's length (four, little-endian), the
# file and its -wal. The repository's seeds carry a -wal; this one is a save as hazine-sim leaves it.
cp fuzz/seeds/save/* "$corpus/save/"
rm -f "$out/game.db"
printf 'load 1\ntap free\ntap free\npref string isim "Sayin Bakan"\nwait 2\n' |
  "$out/hazine/src/host/sim/hazine-sim" --store "$out/game.db" >/dev/null
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
{ printf '\x00\x00'; printf "$(le32 "$(stat -c %s "$out/game.db")")"; cat "$out/game.db"; } >"$corpus/save/game"
# Save codes: the text of a played game's code, and the same code's bytes to be wrapped afresh.
code=$(printf 'load 1\ntap free\nwait 2\nexport\n' | "$out/hazine/src/host/sim/hazine-sim" | sed -n 's/^export = "\(.*\)"$/\1/p')
printf '\x00%s' "$code" >"$corpus/code/text"
# A played game without the newer keys gives a code of version 1, whose bytes the first byte 0x01 wraps.
printf '\x01' >"$corpus/code/bytes"
letters=${code#HZ1-}
while [ $((${#letters} % 4)) -ne 0 ]; do letters+="="; done
printf '%s' "$letters" | tr -- '-_' '+/' | base64 -d | head -c -4 >>"$corpus/code/bytes"

# The fuzzers and their logs.
run_one() {
  local name=$1 len=256 extra=()
  case $name in script) len=4096 ;; scene | save) len=65536 ;; esac
  # The scene words help the scene fuzzer past the parser. The script fuzzer's inputs are short plays on
  # a live office: the leak check after each and the entropic schedule would cost more than the play.
  case $name in
    scene) extra=(-dict=fuzz/scene.dict) ;;
    script) extra=(-detect_leaks=0 -entropic=0) ;;
  esac
  "$out/fuzz_$name" "${extra[@]}" -max_total_time="$seconds" -max_len=$len -timeout=25 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" "$corpus/$name" >"$out/fuzz_$name.log" 2>&1 &&
    echo 0 >"$out/fuzz_$name.status" || echo $? >"$out/fuzz_$name.status"
}
names=(decimal money script scene save code)
# All at once: each gets its thirty seconds of wall time, sharing the cores.
jobs=${#names[@]}
for name in "${names[@]}"; do
  run_one "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait

status=0
for name in "${names[@]}"; do
  log=$out/fuzz_$name.log
  if [ "$(cat "$out/fuzz_$name.status")" = 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz_$name: $runs inputs in ${seconds} s ($rate a second), no crash, no sanitizer report"
  else
    echo "fuzz_$name: FAILED (see $log)"
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -20
    status=1
  fi
done
exit $status
