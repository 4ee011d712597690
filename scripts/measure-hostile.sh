#!/usr/bin/env bash
# measure-hostile.sh -- runs each tool on the hostile inputs of scripts/hostile_inputs.py and prints,
# per input, the exit code, the peak memory (MB), the wall time (s) and the first line of stderr
# Usage: scripts/measure-hostile.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 scripts/hostile_inputs.py "$work/in"

measure() {
  local name="$1"; shift
  local status=0
  # Capped at 2 GB of address space so a runaway case cannot take the machine down.
  (ulimit -v 2000000; cd "$work/in" && /usr/bin/time -f '%M %e' -o "$work/time" timeout 30 "$@" \
     >/dev/null 2>"$work/err") || status=$?
  read -r kilobytes seconds < <(tail -1 "$work/time") || true
  printf '%-28s exit %3s %7.1f MB %6.2f s  %s\n' "$name" "$status" "$((kilobytes / 1024))" \
    "$seconds" "$(cat "$work/err" | head -c 110 | head -1)"
}

for file in "$work"/in/*; do
  name="$(basename "$file")"
  case "$name" in
    import-*) if [[ -d "$file" ]]; then
        measure "$name" "$build/murvo-level" import "$name/map.tmj" -o "$work/out.dat"
      else
        measure "$name" "$build/murvo-level" import "$name" -o "$work/out.dat"
      fi ;;
    build-*) measure "$name" "$build/murvo-level" build "$name" -o "$work/out.dat" ;;
    shot-*) measure "$name" "$build/murvo-shot" --out "$work/out.png" --frames 2 --keys "$name" ;;
    # Without a display the game reads the demo whole, then cannot open its window and ends.
    game-*) measure "$name" env -u DISPLAY -u WAYLAND_DISPLAY "$build/murvo3d" --play "$name" ;;
    gamefile-*) measure "$name" "$build/murvo-shot" "$name" --out "$work/out.png"
      measure "$name (check)" "$build/murvo-level" check "$name" ;;
    config-*) measure "$name" "$build/murvo3d" --config "$name" --print-config ;;
    pack-*) measure "$name" "$build/murvo-pack" build "$name" -o "$work/out.bin" ;;
    check-*) measure "$name" "$build/murvo-level" check "$name" ;;
    dump-*) measure "$name" "$build/murvo-level" dump "$name" -o "$work/out.txt" ;;
    packfile-check*) measure "$name" "$build/murvo-pack" check "$name" ;;
    packfile-extract*) rm -rf "$work/slots"
      measure "$name" "$build/murvo-pack" extract "$name" "$work/slots" ;;
    packfile-sheet*) measure "$name" "$build/murvo-pack" sheet "$name" -o "$work/sheet.png" ;;
    sounds-*) measure "$name" "$build/murvo-pack" check-sounds "$name" ;;
  esac
done
