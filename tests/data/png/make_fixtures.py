#!/usr/bin/env python3
# make_fixtures.py -- writes the small PNG fixtures of the PNG codec tests, one per colour type
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def pack_row(samples, bits):
    """Packs one row of samples of `bits` bits each, the first sample in the high bits."""
    if bits == 8:
        return bytes(samples)
    if bits == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, used = bytearray(), 0, 0
    for s in samples:
        acc = (acc << bits) | s
        used += bits
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    return bytes(out)


# Adam7 passes: (first column, first row, column step, row step).
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, color_type, bits, rows, extra=b"", interlaced=False, empty_idat=False):
    """rows: a list of rows, each a list of samples (channels flattened)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    raw = bytearray()
    if not interlaced:
        for row in rows:
            raw += b"\0" + pack_row(row, bits)
    else:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, height, dy):
                pixels = []
                for x in range(x0, width, dx):
                    pixels += row_pixel(rows[y], x, channels)
                if pixels:
                    raw += b"\0" + pack_row(pixels, bits)
    header = struct.pack(">IIBBBBB", width, height, bits, color_type, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + (chunk(b"IDAT", b"") if empty_idat else b"")
            + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def row_pixel(row, x, channels):
    return row[x * channels:(x + 1) * channels]


def main(out):
    files = {
        # 2 x 2 grey: 0, 64 / 128, 255.
        "grey8.png": png(2, 2, 0, 8, [[0, 64], [128, 255]]),
        # The same with an empty IDAT chunk before the one that holds the data.
        "grey8_empty_idat.png": png(2, 2, 0, 8, [[0, 64], [128, 255]], empty_idat=True),
        # 4 x 1 grey of 4 bits, value 5 transparent: 0, 5, 10, 15.
        "grey4_trns.png": png(4, 1, 0, 4, [[0, 5, 10, 15]], chunk(b"tRNS", struct.pack(">H", 5))),
        # 2 x 1 grey with alpha: (200, 0), (100, 255).
        "grey_alpha8.png": png(2, 1, 4, 8, [[200, 0, 100, 255]]),
        # 2 x 1 RGB with the colour (1, 2, 3) transparent, and a gAMA of 1.0 that must be ignored.
        "rgb8_trns_gamma.png": png(2, 1, 2, 8, [[1, 2, 3, 250, 128, 7]],
                                   chunk(b"gAMA", struct.pack(">I", 100000))
                                   + chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))),
        # 2 x 1 RGBA: magenta half transparent, teal opaque.
        "rgba8.png": png(2, 1, 6, 8, [[255, 0, 255, 100, 0, 128, 128, 255]]),
        # 3 x 1 palette of 2 bits: entries 0, 1, 2 with alphas 0, 127 and (no entry) 255.
        "palette2_trns.png": png(3, 1, 3, 2, [[0, 1, 2]],
                                 chunk(b"PLTE", bytes([255, 0, 255, 10, 20, 30, 40, 50, 60]))
                                 + chunk(b"tRNS", bytes([0, 127]))),
        # 9 x 9 interlaced RGB: pixel (x, y) = (x * 20, y * 20, x + y).
        "rgb8_interlaced.png": png(9, 9, 2, 8,
                                   [sum(([x * 20, y * 20, x + y] for x in range(9)), []) for y in range(9)],
                                   interlaced=True),
        # 16 bits per channel: each channel keeps its high byte, so 0x12FF is 0x12 and 0x00FF is 0
        # (a rounding rule would give 0x13 and 0x01).
        # 3 x 1 RGB: (0x12FF, 0x3480, 0x567F), (0xFFFF, 0x00FF, 0x0100), (0x7F80, 0x8000, 0x80FF).
        "rgb16.png": png(3, 1, 2, 16, [[0x12FF, 0x3480, 0x567F, 0xFFFF, 0x00FF, 0x0100,
                                        0x7F80, 0x8000, 0x80FF]]),
        # 2 x 1 RGBA: alphas 0x80FF and 0x00FF.
        "rgba16.png": png(2, 1, 6, 16, [[0x1000, 0x20FF, 0x3001, 0x80FF, 0xFFFF, 0xFF00, 0x00FF, 0x00FF]]),
        # 3 x 1 grey with grey 0x1234 transparent: 0x1235 has the same high byte but is no key.
        "grey16_trns.png": png(3, 1, 0, 16, [[0x1234, 0x1235, 0xFFFF]], chunk(b"tRNS", struct.pack(">H", 0x1234))),
        # 2 x 1 grey with alpha: (0xABCD, 0x0000), (0x01FF, 0xFFFF).
        "grey_alpha16.png": png(2, 1, 4, 16, [[0xABCD, 0x0000, 0x01FF, 0xFFFF]]),
        # 2 x 1 RGB with (0x0102, 0x0304, 0x0506) transparent; (0x0102, 0x0304, 0x0507) is opaque.
        "rgb16_trns.png": png(2, 1, 2, 16, [[0x0102, 0x0304, 0x0506, 0x0102, 0x0304, 0x0507]],
                              chunk(b"tRNS", struct.pack(">HHH", 0x0102, 0x0304, 0x0506))),
    }
    good = files["grey8.png"]
    files["truncated.png"] = good[:len(good) - 20]
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
