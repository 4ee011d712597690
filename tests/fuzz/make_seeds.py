#!/usr/bin/env python3
# make_seeds.py -- writes seed inputs for the loader fuzzers (valid, short and odd files), the zip
# reader, the demo reader and the readers of murvo-level (the example levels and the Tiled fixtures)
import io
import os
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from asset_formats import goals, map_header, pack_header, sounds, sprite  # noqa: E402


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
    # Version 3: goals over a grid with a door at (5, 2) and floor at (9, 2).
    cells[5 + 2 * 32] = 5
    cells[9 + 2 * 32] = 0
    door_grid = bytes(cells)
    maps.update({
        "v3_goals": map_header(3, 3) + door_grid + sprite(200, 160) + sprite(300, 160)
        + sprite(400, 160) + goals(b"First Hall", b"map2.dat", 90, (1, 2, 0),
                                   {(9, 2): 1, (5, 2): 2}),
        "v3_no_goals": map_header(3) + grid + goals(),
        "v3_goals_short": map_header(3, 1) + door_grid + sprite(200, 160) + goals(b"Cut")[:500],
        "v3_bad_next": map_header(3) + grid + goals(b"x", b"../up.dat"),
        "v3_lock_on_floor": map_header(3) + door_grid + goals(marks={(9, 2): 3}),
        "v3_sounds": map_header(3) + grid + goals() + sounds({2: (3, 260, 520, 600, 120, 50),
                                                              15: (2, 110, 110, 1000, 500, 20)}),
        "v3_sounds_short": map_header(3) + grid + goals() + sounds({0: (0, 1, 1, 1, 0, 1)})[:90],
    })
    packs = {
        "one_slot": pack_header(1) + bytes((i * 7) & 255 for i in range(65536)),
        "short": pack_header(2) + bytes(300),
        "zero": pack_header(0),
        "header_only": pack_header(1),
    }
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    texts = {}
    for folder in ("examples/levels", "examples/demo", "tests/data/tiled"):
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if name.endswith(".txt"):
                with open(os.path.join(root, folder, name), "rb") as f:
                    texts[name] = f.read()
    # The first byte picks the map's reader: even for TMX, odd for JSON; bit 1 the template's
    # (clear: .tx, set: .tj). The map, its template and its project follow, each ended by a NUL.
    tiled = {}
    fixtures = os.path.join(root, "tests", "data", "tiled")

    def fixture(name):
        with open(os.path.join(fixtures, name), "rb") as f:
            return f.read()

    for name in sorted(os.listdir(fixtures)):
        if name.endswith(".tmx"):
            tiled[name] = b"0" + fixture(name)
        elif name.endswith(".tmj"):
            tiled[name] = b"1" + fixture(name)
    project = fixture("room.tiled-project")
    tiled["modern-tx.tmx"] = b"0" + fixture("room-modern.tmx") + b"\0" + fixture("start.tx") + b"\0" + project
    tiled["modern-tj.tmj"] = b"3" + fixture("room-modern.tmj") + b"\0" + fixture("start.tj") + b"\0" + project
    kit = os.path.join(root, "examples", "tiled")
    with open(os.path.join(kit, "starter.tmx"), "rb") as f, \
            open(os.path.join(kit, "starter.tiled-project"), "rb") as g:
        tiled["starter.tmx"] = b"0" + f.read() + b"\0\0" + g.read()
    # Classes that nest members of the next class, and a template of many properties, on a map
    # whose objects use them: for the fuzzer to grow past the bounds of both.
    small = (b'{"orientation":"orthogonal","width":3,"height":3,"tilewidth":16,"tileheight":16,'
             b'"layers":[{"type":"objectgroup","name":"o","objects":[{"type":"start","x":24,"y":24,'
             b'"point":true},{"type":"C0","template":"t.tj","x":8,"y":8}]}]}')
    classes = b",".join(b'{"name":"C%d","type":"class","members":[%s]}' % (level, b",".join(
        b'{"name":"m%d","type":"class","propertyType":"C%d","value":{}}' % (i, level + 1)
        for i in range(4))) for level in range(5))
    many = b",".join(b'{"name":"p%d","type":"int","value":%d}' % (i, i) for i in range(64))
    tiled["classes-and-template.tmj"] = (b"3" + small + b"\0" + b'{"type":"template","object":'
                                         b'{"type":"sprite","properties":[' + many + b"]}}\0" +
                                         b'{"propertyTypes":[' + classes + b"]}")
    # Nesting just past the readers' bounds, for the fuzzer to grow and vary.
    tiled["deep.tmj"] = b"1" + b'{"layers":[{"type":"x","v":' + b"[" * 260 + b"]" * 260 + b"}]}"
    tiled["deep.tmx"] = b"0" + b'<map orientation="orthogonal">' + b"<group>" * 260 + b"</map>"
    # Tile data of the inflate: the first byte picks gzip (odd) and the limit (byte >> 1 times 64).
    tiles = bytes((i * 7) & 0xFF for i in range(1024))
    gzip = zlib.compressobj(9, zlib.DEFLATED, 31)
    inflates = {
        "zlib": bytes([32]) + zlib.compress(tiles, 9),
        "zlib-stored": bytes([32]) + zlib.compress(tiles, 0),
        "gzip": bytes([33]) + gzip.compress(tiles) + gzip.flush(),
    }
    # The PNG fixtures of the codec tests: every colour type, interlacing, tRNS, and refusals.
    fixtures = os.path.join(root, "tests", "data", "png")
    pngs = {}
    for name in sorted(os.listdir(fixtures)):
        if name.endswith(".png"):
            with open(os.path.join(fixtures, name), "rb") as f:
                pngs[name] = f.read()
    # Sound files: each PCM format the reader takes, other chunks between, and a cut one.
    def wave(channels, rate, bits, data, extra=b""):
        block = channels * bits // 8
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
        chunks = extra + b"fmt " + struct.pack("<I", len(fmt)) + fmt
        chunks += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
        return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks
    ramp = bytes((i * 37) & 255 for i in range(600))
    waves = {
        "mono16": wave(1, 48000, 16, ramp),
        "stereo8_22050": wave(2, 22050, 8, ramp, b"LIST\x03\0\0\0abc\0"),
        "stereo16_96000": wave(2, 96000, 16, ramp),
        "cut": wave(1, 8000, 16, ramp)[:300],
    }
    # Ogg Vorbis: the tests' tone (stereo, 44,100 Hz), and cut inside its headers and its sound.
    with open(os.path.join(root, "tests", "data", "sounds", "tone.ogg"), "rb") as f:
        tone = f.read()
    oggs = {"tone": tone, "headers_cut": tone[:3000], "sound_cut": tone[:len(tone) - 700]}
    # Demos: every word and form, header lines, comments, blanks and a line without its newline.
    demos = {
        "recorded": b"# murvo3d demo: one line per frame, the keys held in it\n"
        b"# program: murvo3d 1.2.0\n# level: crc32 1a2b3c4d\n# pack: built-in\n"
        b"# settings: keys=W+Up,S+Down always-run=0 mouse.sensitivity=16.00\n"
        b"W\nW Shift\n\nM\nM:down\nM:pressed\nM:down+pressed\nTurn:-37 W\nTurn:+2147483647\n",
        "keys": b"w a s d e m up down left right space shift esc\n\tW\r\n  # note\nUp Up\nLeft",
        "errors": b"W\nW Jump\nTurn:1 Turn:2\nM M:pressed\nTurn:99999999999\n",
    }
    # Game files: stored and deflated entries, a folder, a name given twice.
    zips = {}
    for name, entries in (("game", [("assets/", b""), ("assets/map.dat", maps["v3_goals"]),
                                    ("assets/textures/texturepack.bin", packs["one_slot"])]),
                          ("twice", [("assets/map.dat", b"a"), ("Assets/Map.dat", b"b")])):
        out_zip = io.BytesIO()
        with zipfile.ZipFile(out_zip, "w") as z:
            for i, (entry, data) in enumerate(entries):
                z.writestr(entry, data, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)
        zips[name] = out_zip.getvalue()
    # Config files: every setting, a byte order mark and Windows line ends, quotes, and refusals.
    configs = {
        "every_setting": b"always-run = true\n[keys]\nforward = I Up\nback =\nuse = E E\nminimap = Keypad5 Tab\n"
        b"[mouse]\nturn = off\ninvert = yes\nsensitivity = 0.125\n[gamepad]\nenabled = 0\ndeadzone = 32000\n"
        b"turn-speed = 64\n",
        "marked": b"\xef\xbb\xbf; comment\r\n[keys]\r\nrun = \"Ctrl\"\r\n# more\r\n",
        "dotted": b"keys.exit = Q\nmouse.sensitivity = 10000\n",
        "no_equals": b"[keys]\nforward I Up\n",
        "no_bracket": b"[mouse\nturn = true\n",
        "hex": b"[mouse]\nsensitivity = 0x10\n",
    }
    # Quick saves: all zero (the pose in a wall), and one standing in the corridor with the door open.
    standing = bytearray(1260)
    standing[56:60] = (2 * 64 + 32).to_bytes(4, "little")
    standing[60:64] = (2 * 64 + 32).to_bytes(4, "little")
    standing[28:32] = (1).to_bytes(4, "little")
    standing[32:36] = (1).to_bytes(4, "little")
    standing[104 + (8 + 64) // 8] = 1 << ((8 + 64) % 8)
    saves = {"zeros": bytes(1260), "standing": bytes(standing)}
    for folder, seeds in (("map_file", maps), ("zip_reader", zips), ("demo_file", demos), ("quick_save", saves), ("config_text", configs), ("texture_pack", packs), ("level_text", texts),
                          ("wave_clip", waves), ("ogg_clip", oggs),
                          ("tiled_map", tiled), ("tile_inflate", inflates), ("png_read", pngs), ("png_stb_read", pngs),
                          ("png_codecs", pngs)):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(out, folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
