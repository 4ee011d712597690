#!/usr/bin/env python3
# draw_tiles.py -- draws tiles.png, the picture of the Tiled starter kit's tileset (starter.tsx)
#
# Usage: draw_tiles.py [FOLDER]   (default: the kit's own folder, beside starter.tsx)
# Only the standard library; the same picture on every run. Each 32 x 32 tile looks like what the
# game draws for its cell code, so a map in Tiled reads like the level it imports to.
import os
import struct
import sys
import zlib

TILE = 32
COLUMNS = 6
ROWS = 2
FLOOR = (0x40, 0x40, 0x40)
MORTAR = (0x55, 0x55, 0x55)


def brick(x, y):
    if y % 8 <= 0:
        return MORTAR
    shifted = x + 4 if (y // 8) % 2 else x
    return MORTAR if shifted % 8 == 0 else (0x85 + 4 * ((x ^ y) & 3), 0x22, 0x15)


def plank(x, y):
    return (0x20, 0x10, 0x05) if x % 8 == 0 else (0x68 + 8 * (y & 1), 0x3A, 0x12)


def stone(x, y):
    if x % 8 == 0 or y % 8 == 0:
        return (0x22, 0x22, 0x22)
    shade = 0x55 + 4 * ((3 * x + y) & 7)
    return (shade, shade, shade)


def metal(x, y):
    for cx, cy in ((3, 3), (28, 28)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= 2:
            return (0xA0, 0xB0, 0xC0)
    return (0x60, 0x65, 0x70)


def door(x, y):
    if x < 2 or x >= 30 or y < 2:
        return (0x33, 0x33, 0x33)
    if (x - 25) ** 2 + (y - 16) ** 2 <= 2:
        return (0xFF, 0xD0, 0x00)
    return (0x50, 0x2D, 0x15)


# The leaf swung open against the left of its frame.
def open_door(x, y):
    if x < 2 or x >= 30 or y < 2:
        return (0x33, 0x33, 0x33)
    return (0x50, 0x2D, 0x15) if x < 6 else FLOOR


def stripes(x, y):
    return (0x40, 0x80, 0x90) if (x & 3) >= 2 else (0x70, 0xB0, 0xC0)


def panel(x, y):
    if x < 2 or x >= 30 or y < 2 or y >= 30:
        return (0x60, 0x60, 0x60)
    return (0x90, 0x70, 0x50) if (x + y) % 16 == 0 else (0x40, 0x30, 0x20)


def speckled(x, y):
    return MORTAR if (7 * x + 13 * y) % 17 == 0 else (0xD8, 0xD0, 0xC0)


def floor(x, y):
    return FLOOR


def sprite(x, y):
    return (0x60, 0x65, 0x70) if abs(x - 15.5) + abs(y - 15.5) <= 12 else FLOOR


# In the order of the tile ids of starter.tsx.
TILES = [brick, plank, stone, metal, door, open_door, stripes, panel, speckled, floor, sprite]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    width, height = COLUMNS * TILE, ROWS * TILE
    raw = bytearray()
    for py in range(height):
        raw.append(0)
        for px in range(width):
            index = (py // TILE) * COLUMNS + px // TILE
            draw = TILES[index] if index < len(TILES) else floor
            raw += bytes(draw(px % TILE, py % TILE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(os.path.join(folder, "tiles.png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
