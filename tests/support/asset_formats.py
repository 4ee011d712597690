# asset_formats.py -- byte builders for the map file and the texture pack, for the test scripts
import struct

MAP_SIZE = 32


def map_header(version=2, sprites=0, ceiling=0, floor=0, cell_x=2, cell_y=2, angle=0):
    """The 38-byte header; width and height are always 32."""
    return struct.pack("<4sHHHHHHHII12s", b"MRVO", version, MAP_SIZE, MAP_SIZE, cell_x, cell_y,
                       angle, sprites, ceiling, floor, bytes(12))


def sprite(x, y, texture=3, scale=0):
    """One 24-byte sprite record; distanceSq and reserved are 0."""
    return struct.pack("<iiIiII", x, y, texture, scale, 0, 0)


def pack_header(count, version=1):
    """The 8-byte texture pack header."""
    return struct.pack("<4sHH", b"MUTX", version, count)


def goals(name=b"", next_level=b"", par=0, kinds=(), marks=None):
    """The 1124-byte goals section of a version 3 level; marks maps (col, row) to a mark."""
    cells = bytearray(MAP_SIZE * MAP_SIZE)
    for (col, row), mark in (marks or {}).items():
        cells[col + row * MAP_SIZE] = mark
    return (struct.pack("<32s32sHH32s", name, next_level, par, 0, bytes(kinds)) + bytes(cells))


def sounds(slots=None):
    """The 196-byte sounds section after the goals; slots maps a slot to its six numbers."""
    recipes = b"".join(struct.pack("<6H", *(slots or {}).get(i, (0,) * 6)) for i in range(16))
    return b"SNDS" + recipes
