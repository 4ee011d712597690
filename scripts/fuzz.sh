#!/usr/bin/env bash
# fuzz.sh -- builds the loader, level reader and PNG fuzzers and runs each for the given seconds
# (default 60) from its seeds
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/make_seeds.py "$work"

run() {
  local name="$1" max_len="$2" extra=("${@:3}")
  mkdir -p "$work/$name-corpus"
  build-fuzz/tests/fuzz/"$name"_fuzz -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 "${extra[@]}" "$work/$name-corpus" "$work/$name" 2>"$work/$name.log" || {
    tail -40 "$work/$name.log"
    echo "$name: fuzzer found a failure" >&2
    return 1
  }
  grep -E 'stat::number_of_executed_units' "$work/$name.log" | sed "s/^/$name: /"
}
run map_file 2200
run texture_pack 70000
run level_text 8000
run tiled_map 12000 -dict=tests/fuzz/tiled.dict
run png_read 4096
run png_stb_read 4096
