#!/usr/bin/env python3
# make_assets.py -- writes a tiny level and a one-slot texture pack into an assets folder
"""Usage: make_assets.py ASSETS_DIR [--save LEVEL | --pack teal]

Writes ASSETS_DIR/map.dat (version 2, whole world units) and ASSETS_DIR/textures/texturepack.bin.
With --save only map.dat is written, as an editor saves (a new file renamed over the old one),
holding LEVEL: "second" starts in cell (20, 16) facing -x and walls cell (2, 16) up; "moved"
starts in cell (24, 8) with cell (20, 16) open; "broken" has version 3. With --pack teal only
the texture pack is written, its checkerboard teal instead of amber.
The level is an empty hall walled with code 16 (texture slot 0, the pack's texture), a short
cross wall of the generated slot 3 with a pack-textured centre, and one sprite of slot 0 in front
of the player, who starts in cell (2, 16) facing +x. Slot 0 is an amber checkerboard whose other
squares hold the colour key, so the sprite shows holes where the walls show magenta."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from asset_formats import MAP_SIZE, map_header, pack_header, sprite  # noqa: E402

CELL = 64
COLOR_KEY = 0x00FF00FF
AMBER = 0x00FFC000
TEAL = 0x0000A0A0


def hall():
    grid = bytearray(MAP_SIZE * MAP_SIZE)
    for i in range(MAP_SIZE):
        for x, y in ((i, 0), (i, MAP_SIZE - 1), (0, i), (MAP_SIZE - 1, i)):
            grid[x + y * MAP_SIZE] = 16
    for y in range(11, 22):
        grid[10 + y * MAP_SIZE] = 3
    grid[10 + 16 * MAP_SIZE] = 16
    return grid


def level():
    header = map_header(version=2, sprites=1, ceiling=0x00304868, floor=0x00503010, cell_x=2,
                        cell_y=16)
    return header + bytes(hall()) + sprite(6 * CELL + 32, 15 * CELL, texture=0)


def saved_level(name):
    grid = hall()
    grid[2 + 16 * MAP_SIZE] = 3
    if name == "second":
        header = map_header(version=2, sprites=1, ceiling=0x00684830, floor=0x00105030, cell_x=20,
                            cell_y=16, angle=256)
    elif name == "moved":
        header = map_header(version=2, sprites=1, ceiling=0x00206020, floor=0x00401040, cell_x=24,
                            cell_y=8, angle=128)
    elif name == "broken":
        header = map_header(version=3, sprites=1, cell_x=2, cell_y=16)
    else:
        sys.exit("unknown level " + name)
    return header + bytes(grid) + sprite(14 * CELL + 32, 16 * CELL + 32, texture=0)


def texture_pack(colour=AMBER):
    texels = [colour if ((u // 16) + (v // 16)) % 2 == 0 else COLOR_KEY
              for v in range(128) for u in range(128)]
    return pack_header(1) + struct.pack("<16384I", *texels)


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--save":
        saving = os.path.join(sys.argv[1], ".map.dat.saving")
        with open(saving, "wb") as f:
            f.write(saved_level(sys.argv[3]))
        os.replace(saving, os.path.join(sys.argv[1], "map.dat"))
        return
    if len(sys.argv) == 4 and sys.argv[2] == "--pack" and sys.argv[3] == "teal":
        with open(os.path.join(sys.argv[1], "textures", "texturepack.bin"), "wb") as f:
            f.write(texture_pack(TEAL))
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    assets = sys.argv[1]
    os.makedirs(os.path.join(assets, "textures"), exist_ok=True)
    with open(os.path.join(assets, "map.dat"), "wb") as f:
        f.write(level())
    with open(os.path.join(assets, "textures", "texturepack.bin"), "wb") as f:
        f.write(texture_pack())


if __name__ == "__main__":
    main()
