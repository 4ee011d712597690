#!/usr/bin/env python3
# draw_art.py -- draws the demo level's 16 textures from code and writes them as slot00.png ... slot15.png
#
# Only the standard library; the same pictures on every run. Wall textures are drawn 64 columns
# wide and each column doubled, since a wall face shows every other texture column; sprites are
# drawn with soft coverage edges in their own colours (never blended with a background), so the
# alpha threshold of murvo-pack cuts them without fringes.
import math
import os
import struct
import sys
import zlib

SIZE = 128
TRANSPARENT = None  # a sprite pixel that shows what is behind it


# ---- PNG writing

def write_png(path, pixels):
    """pixels: SIZE * SIZE (r, g, b, a) tuples, row by row from the top."""
    raw = bytearray()
    for v in range(SIZE):
        raw.append(0)
        for r, g, b, a in pixels[v * SIZE:(v + 1) * SIZE]:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---- deterministic noise and colour helpers

def hash2(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, scale, seed):
    x, y = x / scale, y / scale
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash2(x0, y0, seed)
    b = hash2(x0 + 1, y0, seed)
    c = hash2(x0, y0 + 1, seed)
    d = hash2(x0 + 1, y0 + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def fbm(x, y, seed, scale=16.0, octaves=3):
    total, weight, norm = 0.0, 1.0, 0.0
    for octave in range(octaves):
        total += value_noise(x, y, scale, seed + octave) * weight
        norm += weight
        weight *= 0.5
        scale /= 2.0
    return total / norm


def shade(color, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in color)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def opaque(color):
    r, g, b = color
    if (r, g, b) == (255, 0, 255):
        g = 1
    return (r, g, b, 255)


# ---- walls: drawn on 64 x 128, each column shown twice

def wall(draw):
    pixels = []
    for v in range(SIZE):
        row = [opaque(draw(x, v)) for x in range(SIZE // 2)]
        for x in range(SIZE // 2):
            pixels += [row[x], row[x]]
    return [pixels[v * SIZE + u] for v in range(SIZE) for u in range(SIZE)]


def stone_blocks(x, v):
    """Rough grey-green blocks, two courses of 32 rows offset by half a block, moss near the floor."""
    course = v // 32
    bx = (x + (16 if course % 2 else 0)) % 64
    joint = v % 32 < 2 or bx < 2
    grain = fbm(x, v, 11, 12.0)
    if joint:
        return shade((48, 50, 46), 0.8 + 0.3 * grain)
    block = (course, (x + (16 if course % 2 else 0)) // 64)
    tint = 0.85 + 0.3 * hash2(block[0], block[1], 5)
    base = shade((118, 122, 112), tint * (0.75 + 0.45 * grain))
    # Chipped top-left edges catch the light.
    if v % 32 < 4 or bx < 4:
        base = shade(base, 1.15)
    moss = fbm(x, v, 23, 8.0) * (v / 127.0) ** 2
    return mix(base, (70, 104, 52), moss * 1.6 - 0.3)


def wood_panels(x, v):
    """Warm panelling: four vertical boards above a dark rail and a skirting board."""
    if 84 <= v < 92:
        return shade((70, 40, 22), 1.0 if v not in (84, 91) else 0.7)
    if v >= 118:
        return shade((58, 34, 18), 0.9 + 0.1 * hash2(x, 0, 3))
    board = x // 16
    if x % 16 == 0:
        return (40, 22, 12)
    grain = math.sin((v + 9 * board) * 0.21 + 3.0 * fbm(x, v, 31 + board, 10.0)) * 0.5 + 0.5
    color = mix((150, 92, 50), (112, 64, 32), grain)
    return shade(color, 0.9 + 0.2 * hash2(board, 1, 7))


def blue_tiles(x, v):
    """Glazed blue tiles, 16 columns by 32 rows, with a glossy highlight in each."""
    tx, ty = x % 16, v % 32
    if tx == 0 or ty == 0:
        return (200, 204, 196)
    tint = 0.8 + 0.35 * hash2(x // 16, v // 32, 13)
    color = shade((44, 88, 150), tint)
    if 2 <= tx <= 4 and 3 <= ty <= 12:
        color = mix(color, (170, 200, 235), 0.6)
    return shade(color, 0.9 + 0.15 * fbm(x, v, 41, 6.0))


def bronze_plates(x, v):
    """Riveted bronze plates with a glowing green strip at eye height."""
    if 56 <= v < 64:
        glow = 1.0 - abs(v - 59.5) / 5.0
        return mix((20, 60, 40), (120, 255, 170), glow)
    px, py = x % 32, v % 64
    if px == 0 or py == 0:
        return (50, 36, 20)
    rivet = any((px - cx) ** 2 + ((py - cy) / 2) ** 2 <= 3 for cx in (4, 27) for cy in (5, 58))
    if rivet:
        return (230, 190, 120)
    sheen = 0.75 + 0.35 * (1 - py / 64.0) + 0.15 * fbm(x, v, 53, 10.0)
    return shade((150, 100, 50), sheen)


def red_bricks(x, v):
    """Small orange-red bricks in running bond, 8 rows high and 16 columns long."""
    course = v // 8
    bx = (x + (8 if course % 2 else 0)) % 16
    if v % 8 == 0 or bx == 0:
        return (92, 84, 78)
    tint = 0.8 + 0.35 * hash2((x + (8 if course % 2 else 0)) // 16, course, 17)
    return shade((170, 72, 44), tint * (0.85 + 0.25 * fbm(x, v, 59, 5.0)))


def banner_wall(x, v):
    """The stone wall with a red banner hanging in its middle, a golden sun on it."""
    stone = stone_blocks(x, v)
    left, right = 16, 48
    bottom = 100 + abs(x - 32) // 2  # a swallow-tail point hangs lowest at the edges
    if v < 8 and 12 <= x < 52:
        return (90, 60, 30) if v >= 5 else shade(stone, 0.9)
    if left <= x < right and 8 <= v < bottom + (10 - abs(x - 32) // 2 if x in range(28, 37) else 0):
        fold = 0.85 + 0.15 * math.cos((x - left) * 0.8)
        color = shade((150, 24, 30), fold)
        if x in (left, right - 1):
            color = (200, 160, 60)
        dx, dy = x - 32, (v - 50) / 2
        distance = math.hypot(dx, dy)
        if distance <= 8:
            color = (240, 196, 70)
        elif distance <= 13 and int(math.degrees(math.atan2(dy, dx)) + 360) % 45 < 16:
            color = (230, 180, 60)
        return color
    if left - 2 <= x < right + 2 and 8 <= v < bottom:
        return shade(stone, 0.6)  # shadow behind the cloth
    return stone


def bookshelf(x, v):
    """Shelves of books: five shelves of 24 rows, spines of many colours."""
    frame = (78, 48, 26)
    if x < 3 or x >= 61:
        return shade(frame, 0.9)
    shelf = v // 24
    row = v % 24
    if row >= 21 or v < 2:
        return shade(frame, 1.1 if row == 21 else 0.8)
    # Books: widths of 3 to 6 columns, chosen per shelf from the hash.
    position, index = 3, 0
    while True:
        width = 3 + int(hash2(index, shelf, 71) * 4)
        if x < position + width:
            break
        position += width
        index += 1
    height = 14 + int(hash2(index, shelf, 73) * 7)
    if row < 21 - height:
        return (30, 20, 14)
    palette = [(120, 30, 30), (30, 70, 120), (40, 100, 50), (140, 110, 40), (90, 40, 100), (150, 140, 120)]
    color = palette[int(hash2(index, shelf, 79) * len(palette)) % len(palette)]
    if x == position:
        color = shade(color, 0.6)
    band = 21 - height + 3
    if row in (band, band + 1):
        color = (210, 180, 90)
    return color


def door(x, v):
    """A heavy door: oak planks, two iron bands with studs, an iron ring in the middle."""
    if x < 4 or x >= 60 or v < 6:
        return shade((60, 58, 56), 0.9 + 0.2 * fbm(x, v, 83, 4.0))
    plank = (x - 4) // 14
    if (x - 4) % 14 == 0:
        return (50, 30, 16)
    wood = mix((136, 86, 44), (108, 64, 30), fbm(x * 0.5, v * 2.0, 89 + plank, 8.0))
    for band in (26, 98):
        if band <= v < band + 8:
            stud = (x % 10 == 5) and v in (band + 3, band + 4)
            return (200, 200, 190) if stud else shade((64, 64, 70), 1.1 if v == band else 1.0)
    ring = math.hypot(x - 31.5, (v - 66) / 2)
    if 6 <= ring <= 8:
        return (170, 170, 165)
    if ring < 3:
        return (80, 80, 85)
    return wood


# ---- sprites: coverage from 4 x 4 samples per texel, colour from the covered samples

def sprite(draw):
    pixels = []
    steps = [(i + 0.5) / 4 for i in range(4)]
    for v in range(SIZE):
        for u in range(SIZE):
            covered = []
            for sy in steps:
                for sx in steps:
                    color = draw(u + sx, v + sy)
                    if color is not TRANSPARENT:
                        covered.append(color)
            if not covered:
                pixels.append((0, 0, 0, 0))
                continue
            mean = tuple(sum(c[i] for c in covered) // len(covered) for i in range(3))
            r, g, b, _ = opaque(mean)
            pixels.append((r, g, b, 255 * len(covered) // 16))
    return pixels


def barrel(x, y):
    """A wooden barrel standing on the floor, iron hoops, bulging sides."""
    top, bottom = 62, 128
    if not top <= y < bottom:
        return TRANSPARENT
    t = (y - top) / (bottom - top)
    half = 26 + 6 * math.sin(t * math.pi)
    dx = x - 64
    if abs(dx) > half:
        return TRANSPARENT
    curve = math.cos(dx / half * math.pi / 2)
    if y < top + 5:
        return shade((150, 100, 56), 0.9 + 0.2 * curve)  # the lid seen from above
    for hoop in (0.18, 0.82):
        if abs(t - hoop) < 0.045:
            return shade((90, 90, 96), 0.5 + 0.7 * curve)
    stave = int((dx / half + 1) * 4)
    wood = (136 + 10 * (stave % 2), 84, 40)
    return shade(wood, 0.45 + 0.65 * curve)


def pillar(x, y):
    """A pale stone column from floor to ceiling height, with capital and base."""
    dx = abs(x - 64)
    if y < 12:
        half = 30
    elif y < 20:
        half = 30 - (y - 12) * 1.5
    elif y >= 116:
        half = 32
    elif y >= 106:
        half = 18 + (y - 106) * 1.4
    else:
        half = 18
    if dx > half:
        return TRANSPARENT
    curve = math.cos((x - 64) / (half + 0.5) * math.pi / 2)
    flute = 0.92 + 0.08 * math.cos((x - 64) * 1.1) if 20 <= y < 106 else 1.0
    base = mix((200, 196, 184), (170, 164, 150), fbm(x, y, 97, 6.0))
    return shade(base, (0.55 + 0.55 * curve) * flute)


def potted_plant(x, y):
    """A terracotta pot with a bushy green plant."""
    if 96 <= y < 128:
        t = (y - 96) / 32
        half = 20 - 6 * t
        if abs(x - 64) <= half:
            curve = math.cos((x - 64) / (half + 0.5) * math.pi / 2)
            rim = y < 101
            return shade((190, 96, 56) if not rim else (206, 112, 70), 0.5 + 0.6 * curve)
        return TRANSPARENT
    leaves = [(64, 70, 20), (46, 80, 14), (82, 80, 14), (56, 52, 13), (74, 50, 13), (64, 40, 10),
              (40, 62, 10), (88, 62, 10)]
    for i, (cx, cy, radius) in enumerate(leaves):
        d = math.hypot(x - cx, y - cy)
        if d <= radius:
            light = 0.6 + 0.5 * (1 - d / radius) + 0.1 * ((cy - y) / radius)
            green = (54 + 8 * (i % 3), 128 + 14 * (i % 2), 48)
            return shade(green, light * (0.8 + 0.3 * hash2(int(x) // 3, int(y) // 3, 101)))
    if abs(x - 64) < 2 and 80 <= y < 96:
        return (80, 60, 30)
    return TRANSPARENT


def floor_lamp(x, y):
    """A tall lamp: a round foot, a brass pole and a glowing shade."""
    if 120 <= y < 128 and abs(x - 64) <= 16 - (y - 120):
        return shade((150, 120, 60), 0.8 + 0.3 * math.cos((x - 64) / 16 * math.pi / 2))
    if 34 <= y < 120 and abs(x - 64) <= 2:
        return (190, 150, 70) if x < 64 else (140, 108, 50)
    if 8 <= y < 34:
        t = (y - 8) / 26
        half = 12 + 12 * t
        if abs(x - 64) <= half:
            return mix((255, 240, 170), (255, 196, 90), abs(x - 64) / half)
    return TRANSPARENT


def crate(x, y):
    """A wooden crate with a dark frame and a cross brace."""
    left, right, top = 30, 98, 60
    if not (left <= x < right and top <= y < 128):
        return TRANSPARENT
    u, v = x - left, y - top
    edge = min(u, v, right - left - 1 - u, 127 - y)
    if edge < 6:
        return shade((120, 78, 40), 0.8 + 0.2 * (edge / 6))
    diag = abs((u - 6) - (v - 6) * (right - left - 12) / (127 - top - 12))
    if diag < 5:
        return (140, 94, 50)
    plank = int(v) // 14
    return shade((176, 126, 72), 0.85 + 0.2 * hash2(plank, 3, 107))


def brazier(x, y):
    """A fire bowl on three legs."""
    if 90 <= y < 128:
        for foot in (44, 64, 84):
            lean = (foot - 64) * (y - 90) / 38 * 0.4
            if abs(x - (foot + lean)) <= 2:
                return (60, 56, 54)
    if 76 <= y < 92:
        t = (y - 76) / 16
        half = 28 - 14 * t
        if abs(x - 64) <= half:
            return shade((110, 90, 70), 0.55 + 0.5 * math.cos((x - 64) / half * math.pi / 2))
    if 40 <= y < 76:
        t = (y - 40) / 36
        flicker = 0.6 + 0.4 * math.sin(x * 0.45 + 1.3) * math.sin(y * 0.2)
        half = 24 * t ** 0.8 * (0.7 + 0.3 * flicker)
        if abs(x - 64) <= half:
            heat = 1 - abs(x - 64) / (half + 0.01)
            return mix((230, 80, 20), (255, 230, 120), heat * (0.4 + 0.6 * t))
    return TRANSPARENT


def tree(x, y):
    """A small tree: a trunk and a round, dappled canopy."""
    if 84 <= y < 128 and abs(x - 64 - (y - 128) * 0.05) <= 6 + (y - 84) * 0.06:
        bark = 0.7 + 0.3 * hash2(int(x), int(y) // 4, 109)
        return shade((100, 70, 44), bark)
    blobs = [(64, 48, 34), (40, 62, 20), (88, 62, 20), (52, 26, 18), (78, 28, 18)]
    for cx, cy, radius in blobs:
        d = math.hypot(x - cx, y - cy)
        if d <= radius:
            dapple = fbm(x, y, 113, 6.0)
            light = 0.55 + 0.45 * (1 - (y - 14) / 90) + 0.3 * dapple
            return shade(mix((40, 110, 40), (90, 160, 60), dapple), light)
    return TRANSPARENT


def crystals(x, y):
    """Glowing cyan crystals growing out of a dark rock."""
    if 106 <= y < 128:
        half = 34 - (y - 106) * 0.3 if y < 112 else 36
        half *= 0.9 + 0.1 * math.sin(x * 0.3)
        if abs(x - 64) <= half:
            return shade((70, 66, 74), 0.6 + 0.4 * fbm(x, y, 127, 5.0))
    shards = [(64, 20, 9), (46, 52, 7), (82, 46, 7), (34, 78, 5), (94, 74, 5)]
    for cx, top, half in shards:
        if top <= y < 110:
            width = half * min(1.0, (y - top) / (half * 1.5))
            if abs(x - cx) <= width:
                facet = 1.0 if x < cx else 0.7
                glow = 1 - (y - top) / (110 - top)
                return shade(mix((40, 170, 200), (200, 255, 255), glow * 0.8), facet)
    return TRANSPARENT


SLOTS = [
    ("barrel", lambda: sprite(barrel)),
    ("stone blocks", lambda: wall(stone_blocks)),
    ("wood panels", lambda: wall(wood_panels)),
    ("blue tiles", lambda: wall(blue_tiles)),
    ("bronze plates", lambda: wall(bronze_plates)),
    ("door", lambda: wall(door)),
    ("pillar", lambda: sprite(pillar)),
    ("red bricks", lambda: wall(red_bricks)),
    ("banner", lambda: wall(banner_wall)),
    ("bookshelf", lambda: wall(bookshelf)),
    ("potted plant", lambda: sprite(potted_plant)),
    ("floor lamp", lambda: sprite(floor_lamp)),
    ("crate", lambda: sprite(crate)),
    ("brazier", lambda: sprite(brazier)),
    ("tree", lambda: sprite(tree)),
    ("crystals", lambda: sprite(crystals)),
]


def main(out):
    os.makedirs(out, exist_ok=True)
    for slot, (_, draw) in enumerate(SLOTS):
        write_png(os.path.join(out, "slot%02d.png" % slot), draw())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: draw_art.py OUTDIR")
    main(sys.argv[1])
