#!/usr/bin/env python3
# draw_icon.py -- draws the desktop icon of murvo3d from code and writes it as a PNG: a corridor
# seen from inside, brick walls left and right, a door at its end, the minimap's yellow marker
#
# Usage: draw_icon.py SIZE OUT.png. Only the standard library; the same picture on every run.
import struct
import sys
import zlib


def write_png(path, size, pixels):
    """pixels: size * size (r, g, b, a) tuples, row by row from the top."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for r, g, b, a in pixels[y * size:(y + 1) * size]:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)


def pixel(x, y, size):
    """The colour at (x, y) of a picture `size` pixels square, in units of the picture (0..1)."""
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    # A rounded square frame: outside it the icon is transparent.
    margin, radius = 0.04, 0.12
    cx = min(max(u, margin + radius), 1 - margin - radius)
    cy = min(max(v, margin + radius), 1 - margin - radius)
    if (u - cx) ** 2 + (v - cy) ** 2 > radius ** 2:
        return (0, 0, 0, 0)
    # The corridor: its far end is the square 0.38..0.62; walls slant towards it.
    near, far = 0.5, 0.12
    depth = max(abs(u - 0.5), abs(v - 0.5))
    if depth <= far:
        # The door at the end, with a dark seam down its middle.
        if abs(u - 0.5) < 0.01:
            return (60, 40, 20, 255)
        return shade((176, 122, 60), 0.75) + (255,)
    fog = 0.45 + 0.55 * (depth - far) / (near - far)
    if abs(u - 0.5) >= abs(v - 0.5):
        # Left and right walls: bricks in rows that follow the perspective.
        t = (abs(u - 0.5) - far) / (near - far)
        rows = (v - 0.5) / max(abs(u - 0.5), 1e-6) * 4
        row = int((rows + 8) // 1)
        course = (t * 6 + (0.5 if row % 2 else 0)) % 1
        mortar = (rows % 1) < 0.12 or course < 0.08
        colour = (90, 90, 96) if mortar else (168, 72, 52)
        return shade(colour, fog) + (255,)
    if v < 0.5:
        return shade((46, 49, 64), fog) + (255,)   # ceiling: the demo's dusk blue
    return shade((91, 75, 59), fog) + (255,)       # floor: packed earth


def main():
    size = int(sys.argv[1])
    pixels = [pixel(x, y, size) for y in range(size) for x in range(size)]
    # The minimap marker: a small yellow square in the lower right corner.
    for y in range(int(size * 0.74), int(size * 0.84)):
        for x in range(int(size * 0.74), int(size * 0.84)):
            pixels[y * size + x] = (255, 255, 0, 255)
    write_png(sys.argv[2], size, pixels)


if __name__ == "__main__":
    main()
