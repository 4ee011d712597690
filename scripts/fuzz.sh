#!/usr/bin/env bash
# fuzz.sh -- builds the loader, zip, demo, level and config reader and PNG fuzzers and runs each for the given seconds
# (default 60) from its seeds, one after the other (what CI runs: scripts/fuzz.sh 20).
# With --long, inputs may be large (deep nesting, big maps and pictures) and the targets run side
# by side, at most FUZZ_JOBS at a time (default 4: fair on a shared machine); each target's runs,
# coverage and minutes are printed at its end.
#   scripts/fuzz.sh [--long] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
if [[ "${1:-}" == "--long" ]]; then
  long=1
  shift
fi
seconds="${1:-60}"
parallel="${FUZZ_JOBS:-4}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/make_seeds.py "$work"

run() {
  local name="$1" max_len="$2" extra=("${@:3}")
  mkdir -p "$work/$name-corpus"
  local started=$SECONDS
  build-fuzz/tests/fuzz/"$name"_fuzz -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 "${extra[@]}" "$work/$name-corpus" "$work/$name" 2>"$work/$name.log" || {
    tail -40 "$work/$name.log"
    echo "$name: fuzzer found a failure" >&2
    return 1
  }
  local runs coverage
  runs="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$work/$name.log" | grep -oE '[0-9]+$')"
  coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/$name.log" | tail -1)"
  echo "$name: $runs runs, $coverage, $(( (SECONDS - started + 30) / 60 )) min"
}

# Each target with its largest input: short mode keeps to small files, long mode reaches the
# deep and large cases the readers bound.
targets=(
  "map_file 3200 70000"
  "demo_file 4096 1100000"
  "quick_save 1300 4096"
  "texture_pack 70000 1100000"
  "zip_reader 8000 2000000"
  "wave_clip 4096 1100000"
  "ogg_clip 8192 1100000"
  "level_text 8000 200000"
  "config_text 4096 1100000 -dict=tests/fuzz/config.dict"
  "tiled_map 12000 200000 -dict=tests/fuzz/tiled.dict"
  "tile_inflate 4096 70000"
  "png_read 4096 200000"
  "png_stb_read 4096 200000"
  "png_codecs 4096 200000"
)
failed=0
for target in "${targets[@]}"; do
  read -r name short_len long_len extra <<<"$target"
  if (( long )); then
    while (( $(jobs -rp | wc -l) >= parallel )); do
      wait -n || failed=1
    done
    run "$name" "$long_len" $extra &
  else
    run "$name" "$short_len" $extra || failed=1
  fi
done
while (( $(jobs -rp | wc -l) > 0 )); do
  wait -n || failed=1
done
exit "$failed"
