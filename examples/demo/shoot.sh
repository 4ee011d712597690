#!/usr/bin/env bash
# shoot.sh -- remakes the demo's screenshots in examples/demo/pictures with murvo-shot (after a build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
shot="$root/build/murvo-shot"
pictures="$root/examples/demo/pictures"
keys="$(mktemp)"
trap 'rm -f "$keys"' EXIT
cd "$root/build/examples/demo"

"$shot" --scale 4 --out "$pictures/start.png"
"$shot" --scale 4 --out "$pictures/library.png" --pose 800,416,448
"$shot" --scale 4 --out "$pictures/shrine.png" --pose 1568,1270,384
"$shot" --scale 4 --out "$pictures/storeroom.png" --pose 1632,352,64
"$shot" --scale 4 --out "$pictures/garden.png" --pose 560,1250,330
"$shot" --scale 4 --out "$pictures/gallery.png" --pose 200,1620,10
"$shot" --scale 4 --out "$pictures/arch.png" --pose 1580,1560,384

# The library door seen from the hall a few steps back: left shut, then opened with E first.
{ echo; for _ in $(seq 30); do echo S; done; } >"$keys"
"$shot" --scale 4 --out "$pictures/door-shut.png" --pose 600,288,0 --keys "$keys" --frames 31
{ echo E; for _ in $(seq 30); do echo S; done; } >"$keys"
"$shot" --scale 4 --out "$pictures/door-open.png" --pose 600,288,0 --keys "$keys" --frames 31
"$root/build/murvo-pack" sheet assets/textures/texturepack.bin -o "$pictures/sheet.png"
