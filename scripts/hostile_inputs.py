#!/usr/bin/env python3
"""hostile_inputs.py -- writes the worst inputs of every kind the tools read, each at most 16 MiB
(a demo at most 64 MiB).

Usage: hostile_inputs.py OUT_DIR

Each file is named KIND-WHAT.EXT; scripts/measure-hostile.sh runs the tool that reads it and
reports its memory and time. A map that needs a Tiled project beside it (the project applies to
every map of its folder) is KIND-WHAT/map.EXT in a folder of its own. Every one of them must be answered within 256 MB and 2 s.
"""
import base64
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from asset_formats import goals, map_header, pack_header, sounds, sprite  # noqa: E402

LIMIT = 16 * 1024 * 1024  # the largest input a tool reads
DEMO_LIMIT = 64 * 1024 * 1024  # the largest demo the game and murvo-shot read
GAME_LIMIT = 64 * 1024 * 1024  # the largest game file, and what its files may inflate to
CONFIG_LIMIT = 1024 * 1024  # the largest config file the game reads


def fill(head, item, tail, separator=",", reserve=300):
    """head + as many copies of item as fit in LIMIT (less `reserve` for a wrapper) + tail."""
    room = LIMIT - reserve - len(head) - len(tail)
    count = room // (len(item) + len(separator))
    return head + separator.join([item] * count) + tail


def tmj(layers, extra=""):
    return ('{"orientation":"orthogonal","width":32,"height":32,"tilewidth":16,"tileheight":16,'
            '"infinite":%s,"tilesets":[],"layers":[%s]%s}' % ("true" if "chunks" in layers else "false",
                                                              layers, extra))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, color_type, raw, extra_chunks=b""):
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra_chunks +
            png_chunk(b"IDAT", raw) + png_chunk(b"IEND", b""))


def inflating_bomb(size):
    compressor = zlib.compressobj(9)
    block = bytes(1024 * 1024)
    data = b"".join(compressor.compress(block) for _ in range(size // len(block)))
    return data + compressor.flush()


def zip_entry(name, data, method=8, size=None):
    """A local header with its data, and the central directory record for an entry at offset 0;
    `size` is the uncompressed size the headers give."""
    crc = zlib.crc32(data)
    stored = data
    if method == 8:
        compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
        stored = compressor.compress(data) + compressor.flush()
    size = len(data) if size is None else size
    fields = struct.pack("<HHHIIIIHH", 20, 0, method, 0, crc, len(stored), size, len(name), 0)
    local = b"PK\x03\x04" + fields + name
    central = (b"PK\x01\x02" + struct.pack("<H", 20) + fields +
               struct.pack("<HHHII", 0, 0, 0, 0, 0) + name)
    return local, stored, central


def zip_file(entries):
    """A zip of (name, data, method, size) entries, each in its own bytes."""
    body, central = b"", b""
    for name, data, method, size in entries:
        local, stored, record = zip_entry(name, data, method, size)
        record = record[:42] + struct.pack("<I", len(body)) + record[46:]
        body += local + stored
        central += record
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(body), 0)
    return body + central + end


def overlapping_zip(count, kernel):
    """Entries whose data all end in the same deflated kernel: a small file that inflates once
    per entry (the entries overlap)."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    shared = compressor.compress(kernel) + compressor.flush()
    body = b""
    central = b""
    crc = zlib.crc32(kernel)
    starts = []
    for i in range(count):
        name = b"assets/%04d.bin" % i
        fields = struct.pack("<HHHIIIIHH", 20, 0, 8, 0, crc, len(shared), len(kernel), len(name), 0)
        starts.append(len(body))
        body += b"PK\x03\x04" + fields + name
        central += (b"PK\x01\x02" + struct.pack("<H", 20) + fields +
                    struct.pack("<HHHII", 0, 0, 0, 0, starts[-1]) + name)
    # Every entry's data is the one kernel after the last local header; the headers before it
    # lie about where their data is.
    body += shared
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(body), 0)
    return body + central + end


def write(folder, name, data, limit=LIMIT):
    if isinstance(data, str):
        data = data.encode()
    assert len(data) <= limit, name
    os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    start = '{"type":"start","point":true,"x":24,"y":24}'
    head = ('<map orientation="orthogonal" width="32" height="32" tilewidth="16" tileheight="16"'
            ' infinite="%d">')
    # Tiled JSON
    depth = 70000
    write(folder, "import-deep-property.tmj", tmj(
        '{"type":"objectgroup","name":"o","objects":[%s,{"type":"x","properties":'
        '[{"name":"p","value":%s1%s}]}]}' % (start, "[" * depth, "]" * depth)))
    half = (LIMIT - 200) // 2
    write(folder, "import-deepest-array.tmj", tmj('{"type":"x","v":%s%s}' % ("[" * half, "]" * half)))
    write(folder, "import-empty-objects.tmj", fill('{"layers":[', "{}", "]}"))
    write(folder, "import-objects.tmj", tmj(fill(
        '{"type":"objectgroup","name":"o","objects":[%s,' % start, '{"type":"x"}', ']}')))
    name = "n" * 100000
    write(folder, "import-long-layer-name.tmj", tmj(fill(
        '{"type":"objectgroup","name":"%s","objects":[%s,' % (name, start), '{}', ']}')))
    write(folder, "import-chunks.tmj", tmj(fill(
        '{"type":"tilelayer","name":"t","chunks":[', '{"x":0,"y":0,"width":1,"height":1,"data":[1]}',
        ']}')))
    one_layer = base64.b64encode(zlib.compress(bytes(32 * 32 * 4), 9)).decode()
    write(folder, "import-zlib-layers.tmj", tmj(fill(
        '', '{"type":"tilelayer","name":"t","encoding":"base64","compression":"zlib","data":"%s"}'
        % one_layer, '')))
    write(folder, "import-properties.tmj", tmj(
        '{"type":"objectgroup","name":"o","objects":[%s]}' % start,
        fill(',"properties":[', '{"name":"p","value":1}', ']')))
    write(folder, "import-tilesets.tmj", fill(
        '{"orientation":"orthogonal","width":32,"height":32,"tilewidth":16,"tileheight":16,'
        '"layers":[],"tilesets":[', '{"firstgid":1,"source":"big.tsj"}', ']}'))
    write(folder, "big.tsj", fill('{"name":"big","tiles":[', '{"id":1,"properties":[]}', ']}'))
    # Just under the bounds: the most a reader builds before it refuses or converts.
    values = 999000
    write(folder, "import-values-at-bound.tmj", tmj('{"type":"x","v":[%s]}' % ",".join(["{}"] * values)))
    write(folder, "import-keys-at-bound.tmj", tmj('{"type":"x","v":{%s}}' % ",".join(
        '"%d":0' % i for i in range(values // 2))))
    long_name = "n" * (8 * 1024 * 1024)
    write(folder, "import-long-name-objects.tmj", tmj(
        '{"type":"objectgroup","name":"%s","objects":[%s%s]}' % (long_name, start, ',{}' * 4095)))
    write(folder, "import-long-name-objects.tmx", (head % 0) + '<objectgroup name="%s">%s%s</objectgroup></map>' % (
        long_name, '<object type="start" x="24" y="24"><point/></object>', '<object/>' * 4095))
    write(folder, "import-elements-at-bound.tmx", (head % 0) + "<a b='' c=''/>" * 499000 + "</map>")
    write(folder, "import-attributes-at-bound.tmx", (head % 0) + "<a" + ' b=""' * 999000 + "/></map>")
    write(folder, "import-chunks-at-bound.tmx", (head % 1) + '<layer name="t"><data encoding="csv">' +
          '<chunk x="0" y="0" width="32" height="32">%s</chunk>' % ",".join(["0"] * 1024) * 4096 +
          "</data></layer></map>")
    # Tiled projects whose classes nest members of the next class: wide, then deep.
    for what, width, depth in (("wide", 8, 8), ("deep", 4, 12)):
        classes = []
        for level in range(depth + 1):
            member = ('{"name":"m%%d","type":"class","propertyType":"C%d","value":{}}' % (level + 1)
                      if level < depth else '{"name":"m%d","type":"int","value":0}')
            classes.append('{"name":"C%d","type":"class","members":[%s]}' % (
                level, ",".join(member % i for i in range(width))))
        write(folder, "import-classes-%s/game.tiled-project" % what,
              '{"propertyTypes":[%s]}' % ",".join(classes))
        write(folder, "import-classes-%s/map.tmj" % what, tmj(
            '{"type":"objectgroup","name":"o","objects":[%s,{"type":"C0","x":40,"y":40}]}' % start))
    # A class property whose value nests members 16 deep, each level beside thousands of others:
    # every level's members are given to the level above.
    nested = "1"
    for level in range(16):
        nested = "{%s%s}" % (",".join('"l%d_%d":1' % (level, i) for i in range(8000)),
                             "" if level == 0 else ',"n":' + nested)
    write(folder, "import-nested-members/game.tiled-project", '{"propertyTypes":[]}')
    write(folder, "import-nested-members/map.tmj", tmj(
        '{"type":"objectgroup","name":"o","objects":[%s]}' % start,
        ',"properties":[{"name":"p","type":"class","value":%s}]' % nested))
    # Object templates: many properties on one object, a template on many objects, and one long
    # property given to every object.
    many = "".join('<property name="p%d" value="v"/>' % i for i in range(100000))
    write(folder, "many.tx", '<template><object type="x"><properties>%s</properties></object>'
                             '</template>' % many)
    write(folder, "many.tj", '{"type":"template","object":{"type":"x","properties":[%s]}}' % ",".join(
        '{"name":"p%d","type":"string","value":"v"}' % i for i in range(100000)))
    for kind in ("tx", "tj"):
        write(folder, "import-template-properties-%s.tmj" % kind, tmj(
            '{"type":"objectgroup","name":"o","objects":[%s,{"template":"many.%s"}]}' % (start, kind)))
    some = "".join('<property name="p%d" value="v"/>' % i for i in range(10000))
    write(folder, "some.tx", '<template><object type="x"><properties>%s</properties></object>'
                             '</template>' % some)
    write(folder, "import-template-objects.tmj", tmj(
        '{"type":"objectgroup","name":"o","objects":[%s%s]}' % (start, ',{"template":"some.tx"}' * 4000)))
    write(folder, "long.tx", '<template><object type="x"><properties><property name="p" value="%s"/>'
                             '</properties></object></template>' % ("v" * (LIMIT - 1000)))
    write(folder, "import-template-long-value.tmj", tmj(
        '{"type":"objectgroup","name":"o","objects":[%s%s]}' % (start, ',{"template":"long.tx"}' * 4095)))
    # Tiled XML
    write(folder, "import-empty-elements.tmx", fill(head % 0, "<a/>", "</map>", separator=""))
    write(folder, "import-deep-elements.tmx", fill(head % 0, "<g>", "", separator=""))
    write(folder, "import-deep-groups.tmx", fill(head % 0, "<group>", "", separator=""))
    write(folder, "import-attributes.tmx", fill(head % 0 + "<a", ' b=""', "/></map>", separator=""))
    write(folder, "import-objects.tmx", fill(head % 0 + '<objectgroup name="o">'
                                             '<object type="start" x="24" y="24"><point/></object>',
                                             "<object/>", "</objectgroup></map>", separator=""))
    write(folder, "import-long-layer-name.tmx", fill(
        head % 0 + '<objectgroup name="%s"><object type="start" x="24" y="24"><point/></object>' % name,
        "<object/>", "</objectgroup></map>", separator=""))
    write(folder, "import-chunks.tmx", fill(head % 1 + '<layer name="t"><data encoding="csv">',
                                            '<chunk x="0" y="0" width="1" height="1">1</chunk>',
                                            "</data></layer></map>", separator=""))
    write(folder, "import-zlib-layers.tmx", fill(
        head % 0, '<layer name="t"><data encoding="base64" compression="zlib">%s</data></layer>'
        % one_layer, "</map>", separator=""))
    write(folder, "import-tile-elements.tmx", fill(head % 0 + '<layer name="t"><data>', '<tile/>',
                                                   "</data></layer></map>", separator=""))
    write(folder, "import-tilesets.tmx", fill(head % 0, '<tileset firstgid="1" source="big.tsx"/>',
                                              "</map>", separator=""))
    write(folder, "big.tsx", fill('<tileset name="big">', '<tile id="1"/>', "</tileset>", separator=""))
    # Text levels
    write(folder, "build-lines.txt", "\n" * LIMIT)
    write(folder, "build-long-line.txt", "x" * LIMIT)
    write(folder, "build-words.txt", fill("murvo-level 1\n#", "w", "", separator=" "))
    write(folder, "build-lines-at-bound.txt", "murvo-level 1\n" + ("# " + "w " * 15 + "\n") * 65000)
    # Keys files for murvo-shot
    write(folder, "shot-lines.keys", "\n" * LIMIT)
    write(folder, "shot-keys.keys", fill("", "w", "", separator=" "))
    write(folder, "shot-lines-64mib.demo", "\n" * DEMO_LIMIT, DEMO_LIMIT)
    # Demos for the game: the largest allowed one is read whole (the run then has no display),
    # and one that would drive the terminal is refused in words that cannot.
    write(folder, "game-lines-64mib.demo", "\n" * DEMO_LIMIT, DEMO_LIMIT)
    write(folder, "game-terminal.demo", "W \033[2J\033]0;title\a \x9b" "31m\n")
    write(folder, "game-long-word.demo", "W " + "x" * (LIMIT - 10) + "\n")
    # Config files for the game, at the 1 MiB it reads: one key list of the same key, a line per
    # setting, and a file past the limit
    config = CONFIG_LIMIT - 1
    write(folder, "config-long-key-list.ini", ("[keys]\nforward =" + " W" * config)[:config] + "\n")
    write(folder, "config-lines.ini", "[keys]\n" + "use = E\n" * (config // 8))
    write(folder, "config-too-large.ini", "#\n" * (LIMIT // 2))
    # Level files for murvo-level check and dump, packs for murvo-pack check, extract and sheet
    grid = bytes(1024)
    write(folder, "check-sprites.dat", map_header(2, 65535) + grid +
          sprite(100, 100) * ((LIMIT - 38 - 1024) // 24))
    write(folder, "dump-sprites.dat", map_header(2, 65535) + grid +
          sprite(100, 100) * ((LIMIT - 38 - 1024) // 24))
    # A version 3 level whose goals mark every cell an exit, then bytes to the limit
    write(folder, "check-goals.dat", map_header(3, 65535) + grid + sprite(100, 100) * 32 +
          goals(b"~" * 31, b"n" * 31, 65535, (3,) * 32, {(c, r): 1 for c in range(32) for r in range(32)})
          + bytes(LIMIT - 38 - 1024 - 32 * 24 - 1124))
    # A version 3 level with its own sound for every slot, then bytes to the limit
    level = (map_header(3) + grid + goals() +
             sounds({i: (3, 20000, 1, 1000, 1000, 100) for i in range(16)}))
    write(folder, "check-sounds.dat", level + bytes(LIMIT - len(level)))
    # Sound folders for murvo-pack check-sounds: WAVE files of many chunks and of the lowest rate
    # (the most resampling), Ogg files of page-like junk and of a real sound before junk.
    def wave(rate, data, chunks=b""):
        fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
        body = chunks + b"fmt " + struct.pack("<I", len(fmt)) + fmt
        body += b"data" + struct.pack("<I", len(data)) + data
        return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body
    sound_files = {
        "wave-chunks": ("music.wav", wave(48000, bytes(2), b"LIST\0\0\0\0" * ((LIMIT - 100) // 8))),
        "wave-slow": ("music.wav", wave(1000, bytes(LIMIT - 100))),
        "ogg-pages": ("music.ogg", b"OggS\0\2" + bytes(20) + b"\1\x1e\1vorbis" * ((LIMIT - 100) // 38)),
        "ogg-junk": ("footstep.ogg", bytes((i * 131) & 255 for i in range(LIMIT))),
    }
    tone = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "sounds",
                        "tone.ogg")
    with open(tone, "rb") as f:
        tone_bytes = f.read()
    sound_files["ogg-tail"] = ("music.ogg", tone_bytes + bytes(LIMIT - len(tone_bytes)))
    for what, (name, data) in sound_files.items():
        os.makedirs(os.path.join(folder, "sounds-" + what), exist_ok=True)
        write(os.path.join(folder, "sounds-" + what), name, data)
    slot = bytes(128 * 128 * 4)
    for command in ("check", "extract", "sheet"):
        write(folder, "packfile-%s.bin" % command, pack_header(65535) + slot * ((LIMIT - 8) // len(slot)))
    # PNG pictures for murvo-pack
    write(folder, "pack-bomb.png", png(128, 128, 6, inflating_bomb(1024 * 1024 * 1024)))
    # Game files: at the bounds (entries, inflated bytes, the file's own size) and past them.
    write(folder, "gamefile-entries.zip", zip_file(
        [(b"assets/%04d.bin" % i, b"x" * 64, 8, None) for i in range(1024)]))
    write(folder, "gamefile-inflates-64mib.zip", zip_file(
        [(b"assets/%d.bin" % i, bytes(16 * 1024 * 1024), 8, None) for i in range(4)]))
    write(folder, "gamefile-inflates-past.zip", zip_file(
        [(b"assets/%d.bin" % i, bytes(16 * 1024 * 1024), 8, None) for i in range(5)]))
    write(folder, "gamefile-stored-64mib.zip", zip_file(
        [(b"assets/%d.bin" % i, bytes(16 * 1024 * 1024 - 200), 0, None) for i in range(4)]),
        GAME_LIMIT)
    write(folder, "gamefile-lying-size.zip", zip_file([(b"assets/map.dat", b"x", 8, 16 * 1024 * 1024)]))
    write(folder, "gamefile-overlap.zip", overlapping_zip(1000, bytes(1024 * 1024)))
    write(folder, "pack-large.png", png(4096, 4096, 6, zlib.compress(
        b"".join(b"\x00" + bytes(4096 * 4) for _ in range(4096)), 9)))
    write(folder, "pack-chunks.png", png(1, 1, 2, zlib.compress(b"\x00\x00\x00\x00"),
                                         png_chunk(b"tEXt", b"") * ((LIMIT - 100) // 12)))


if __name__ == "__main__":
    main()
