#!/usr/bin/env bash
# instruction_counts.sh -- callgrind instruction counts of one frame of each benchmark scene, of
# the floor kernel on the same slice spans, and their ratios; the sprite pass per drawn texel; the
# 4x upscale of the presentation per output pixel; a frame's mix of 1, 4 and 8 voices
# usage: bench/instruction_counts.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
counter="$build/bench/murvo-frame-count"
frames=4
if [[ ! -x "$counter" ]]; then
    echo "instruction_counts.sh: $counter is missing; build the default preset first" >&2
    exit 1
fi
command -v valgrind >/dev/null || { echo "instruction_counts.sh: valgrind is missing" >&2; exit 1; }

# No asset files in the working directory: the built-in level and generated textures.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Inclusive instructions of the functions whose names start with $2, in callgrind file $1.
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v name="$2" '!found && index($0, ":" name "(") { gsub(",", "", $1); cost = $1; found = 1 }
                          END { print found ? cost : 0 }'
}

# Runs the counter under callgrind, collecting only inside $1; the remaining arguments go to it.
count() {
    local function="$1" out="$work/callgrind.out"
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$function*" \
        "$counter" "$@" >/dev/null 2>&1
    echo "$out"
}

printf '%-11s %12s %12s %7s\n' scene RunFrame floor ratio
for scene in start near_wall sprites_32; do
    out="$(count MeasuredFrames "$scene" --frames "$frames")"
    # The presentation is not the frame's work: its cost is taken out.
    frame=$(( ($(inclusive "$out" MeasuredFrames) - $(inclusive "$out" StretchDIBits)) / frames ))
    if [[ "$scene" == sprites_32 ]]; then
        sprite_pass=$(( $(inclusive "$out" RenderSprites) / frames ))
    fi
    out="$(count MeasuredFloorKernel "$scene" --floor --frames "$frames")"
    floor=$(( $(inclusive "$out" MeasuredFloorKernel) / frames ))
    printf '%-11s %12d %12d %7s\n' "$scene" "$frame" "$floor" \
        "$(awk -v a="$frame" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
done

texels="$("$counter" sprites_32 --sprite-texels)"
printf '\nsprite pass (sprites_32): %d instructions, %d drawn texels, %s per texel\n' \
    "$sprite_pass" "$texels" "$(awk -v a="$sprite_pass" -v b="$texels" 'BEGIN { printf "%.2f", a / b }')"

out="$(count MeasuredUpscale start --upscale --frames "$frames")"
upscale=$(( $(inclusive "$out" MeasuredUpscale) / frames ))
printf '4x upscale: %d instructions, %s per output pixel\n' "$upscale" \
    "$(awk -v a="$upscale" 'BEGIN { printf "%.3f", a / (1280 * 960) }')"

# A frame's mix (16 ms of stereo) against the start scene's frame; the goal is at most a quarter.
start_frame=$(( ($(inclusive "$(count MeasuredFrames start --frames "$frames")" MeasuredFrames) -
                 $(inclusive "$work/callgrind.out" StretchDIBits)) / frames ))
for voices in 1 4 8; do
    out="$(count MeasuredMix start --mix "$voices" --frames "$frames")"
    mix=$(( $(inclusive "$out" MeasuredMix) / frames ))
    printf 'mix of %d voices: %d instructions a frame, %s of the start frame\n' "$voices" "$mix" \
        "$(awk -v a="$mix" -v b="$start_frame" 'BEGIN { printf "%.3f", a / b }')"
done
