#!/usr/bin/env python3
# make_seeds.py -- writes seed inputs for the two loader fuzzers: valid, short and odd files
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from asset_formats import map_header, pack_header, sprite  # noqa: E402


def main(out):
    # Every byte value somewhere; the start cell (2, 2) stays floor so the loader accepts the start.
    cells = bytearray((i * 31 + 7) & 255 for i in range(1024))
    cells[2 + 2 * 32] = 0
    grid = bytes(cells)
    maps = {
        "v2_no_sprites": map_header() + grid,
        "v2_sprites": map_header(2, 3, 0x112233, 0x445566) + grid + sprite(100, 200)
        + sprite(-5, 7, 19, -1) + sprite(399, 160, 0, 32768),
        "v1_sprites": map_header(1, 2) + grid + sprite(100 * 65536 + 32768, -3 * 65536 - 1)
        + sprite(2**31 - 1, 5),
        "v2_forty": map_header(2, 40) + grid + b"".join(sprite(i * 64, i) for i in range(40)),
        "grid_short": map_header() + grid[:100],
    }
    packs = {
        "one_slot": pack_header(1) + bytes((i * 7) & 255 for i in range(65536)),
        "short": pack_header(2) + bytes(300),
        "zero": pack_header(0),
        "header_only": pack_header(1),
    }
    for folder, seeds in (("map_file", maps), ("texture_pack", packs)):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(out, folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
