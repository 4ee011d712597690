#!/usr/bin/env python3
"""make_tiled_fixtures.py -- writes one small Tiled map in every format and tile encoding.

Usage: make_tiled_fixtures.py OUT_DIR

From the one description below it writes OUT_DIR/room-<encoding>.tmx and .tmj (tile data as XML
tiles, CSV, base64, base64 with zlib, gzip or zstd), variants with external tilesets
(.tsx, .tsj) and as an infinite map of chunks, and OUT_DIR/room.txt: the same level in the
text format, which the tests build to get the bytes every import must give. zstd data is made
with the zstd program.

room-modern.tmx and .tmj describe the same objects as Tiled's users write them today: the start
made from an object template (start.tx, start.tj) whose facing the object overrides with an
enum stored as its place; the lamp's class in the "class" field and its texture an enum given by
name; the barrel a tile object whose tile (tileset "things") has the class "sprite" and gives
the texture through its code; the crate's size from a class property whose texture comes from
the class's default. The enums and the class are in room.tiled-project beside the maps. The
modern maps also hold an image layer, which the import leaves out with a warning.
"""
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import zlib

TILE = 16  # pixels per tile side
FLIP_H = 0x80000000

# The picture: '#' plain wall (a tile without a code: wall 1), 'b' brick (code 2), '+' closed
# door (code 5), '-' open door (code 6), 'p' pillar (code 16), 's' stone from the second tileset
# (code 3), 'f' a flipped plain wall, '.' no tile (floor).
ROWS = [
    "############",
    "#....#.....#",
    "#....+.....#",
    "#....#..p..#",
    "#bbbbb.....#",
    "#..........#",
    "#.sss..-...#",
    "#..........#",
    "#f.........#",
    "############",
]
WIDTH, HEIGHT = len(ROWS[0]), len(ROWS)

# Two tilesets: "walls" from gid 1 (local ids 0-4), "stones" from gid 10.
WALLS = {"name": "walls", "firstgid": 1, "codes": {1: 2, 2: 5, 3: 6, 4: 16}, "count": 5}
STONES = {"name": "stones", "firstgid": 10, "codes": {0: 3}, "count": 1}
GIDS = {"#": 1, "b": 2, "+": 3, "-": 4, "p": 5, "s": 10, "f": 1 | FLIP_H, ".": 0}
CODES = {"#": 1, "b": 2, "+": 5, "-": 6, "p": 16, "s": 3, "f": 1, ".": 0}

CEILING = "#ff102030"
FLOOR = "#ff403020"
# Objects in pixels: the start (a point in cell (2, 2)), three sprites, one object others ignore.
OBJECTS = [
    {"id": 1, "name": "player", "type": "start", "x": 40, "y": 40, "point": True,
     "props": [("facing", "string", "south")]},
    {"id": 2, "name": "lamp", "type": "sprite", "x": 104, "y": 56, "point": True,
     "props": [("texture", "int", 8)]},
    {"id": 3, "name": "barrel", "type": "sprite", "x": 128, "y": 96, "width": 16, "height": 16,
     "gid": 2, "props": [("texture", "int", 9), ("scale", "float", 1.5)]},
    {"id": 4, "name": "crate", "type": "sprite", "x": 24, "y": 88, "width": 16, "height": 8,
     "props": [("texture", "int", 19), ("scale", "float", 0.75)]},
    {"id": 5, "name": "note", "type": "comment", "x": 0, "y": 0, "point": True, "props": []},
]
# The same level in the text format: positions in cells are pixels / 16.
TEXT = """murvo-level 1
start 2 2 south
ceiling #102030
floor #403020
legend # 1
legend b 2
legend p 16
legend s 3
sprite 6.5 3.5 texture 8
sprite 8.5 5.5 texture 9 scale 1.5
sprite 2 5.75 texture 19 scale 0.75
grid
{rows}
end
"""

ENCODINGS = ["xml", "csv", "base64", "zlib", "gzip", "zstd"]

# ---- The modern variant: templates, classes of tiles, tile objects, custom property types ----

THINGS = {"name": "things", "firstgid": 20, "count": 1}
COMPASS = ["east", "southeast", "south", "southwest", "west", "northwest", "north", "northeast"]
TEXTURES = [f"slot{i}" for i in range(20)]
TEXTURES[8] = "lamp"
TEXTURES[19] = "crate"
PROJECT = {
    "propertyTypes": [
        {"id": 1, "name": "Compass", "type": "enum", "storageType": "int", "values": COMPASS,
         "valuesAsFlags": False},
        {"id": 2, "name": "Texture", "type": "enum", "storageType": "string", "values": TEXTURES,
         "valuesAsFlags": False},
        {"id": 3, "name": "Look", "type": "class", "useAs": ["property"], "color": "#ffa0a0a4",
         "members": [{"name": "texture", "type": "int", "value": 19},
                     {"name": "scale", "type": "float", "value": 1}]},
    ],
}
# The start's template says north; the map's object says south (place 2 of Compass).
START_TEMPLATE = {"name": "player", "type": "start", "props": [("facing", "string", "north")]}



def gids(rows=ROWS):
    return [GIDS[c] for row in rows for c in row]


def compress(data, compression):
    if compression == "zlib":
        return zlib.compress(data)
    if compression == "gzip":
        return gzip.compress(data, mtime=0)
    if compression == "zstd":
        return subprocess.run(["zstd", "-q", "-c", "-19"], input=data, check=True,
                              stdout=subprocess.PIPE).stdout
    return data


def base64_data(values, compression):
    raw = b"".join(struct.pack("<I", v) for v in values)
    return base64.b64encode(compress(raw, compression)).decode()


def chunks(width=4, height=2, origin=(-4, -2)):
    """The picture cut into chunks whose top-left tile is at `origin`."""
    out = []
    for cy in range(0, HEIGHT, height):
        for cx in range(0, WIDTH, width):
            rows = [ROWS[cy + y][cx:cx + width] for y in range(height)]
            out.append((cx + origin[0], cy + origin[1], width, height, gids(rows)))
    return out


# ---- TMX ----

def tmx_properties(props, indent):
    if not props:
        return ""
    lines = [f'{indent}<properties>']
    for name, kind, value in props:
        lines.append(f'{indent} <property name="{name}" type="{kind}" value="{value}"/>')
    lines.append(f'{indent}</properties>')
    return "\n".join(lines) + "\n"


def tsx_body(tileset, indent):
    out = ""
    for tile_id in range(tileset["count"]):
        code = tileset["codes"].get(tile_id)
        if code is None:
            continue
        out += f'{indent}<tile id="{tile_id}">\n'
        out += tmx_properties([("code", "int", code)], indent + " ")
        out += f'{indent}</tile>\n'
    return out


def tmx_tileset(tileset, external):
    if external:
        return f' <tileset firstgid="{tileset["firstgid"]}" source="{tileset["name"]}.tsx"/>\n'
    return (f' <tileset firstgid="{tileset["firstgid"]}" name="{tileset["name"]}" '
            f'tilewidth="{TILE}" tileheight="{TILE}" tilecount="{tileset["count"]}" columns="1">\n'
            + tsx_body(tileset, "  ") + " </tileset>\n")


def tmx_data(values, encoding, width):
    if encoding == "xml":
        return "\n" + "".join(f'   <tile gid="{v}"/>\n' if v else "   <tile/>\n" for v in values) + "  "
    if encoding == "csv":
        rows = [",".join(str(v) for v in values[i:i + width]) for i in range(0, len(values), width)]
        return "\n" + ",\n".join(rows) + "\n"
    return "\n   " + base64_data(values, "" if encoding == "base64" else encoding) + "\n  "


def data_attributes(encoding):
    if encoding == "xml":
        return ""
    if encoding == "csv":
        return ' encoding="csv"'
    if encoding == "base64":
        return ' encoding="base64"'
    return f' encoding="base64" compression="{encoding}"'


def tmx_object(obj):
    attrs = f'id="{obj["id"]}" name="{obj["name"]}" type="{obj["type"]}"'
    if "gid" in obj:
        attrs += f' gid="{obj["gid"]}"'
    attrs += f' x="{obj["x"]}" y="{obj["y"]}"'
    if "width" in obj:
        attrs += f' width="{obj["width"]}" height="{obj["height"]}"'
    body = tmx_properties(obj["props"], "   ")
    if obj.get("point"):
        body += "   <point/>\n"
    if not body:
        return f'  <object {attrs}/>\n'
    return f'  <object {attrs}>\n{body}  </object>\n'


def tmx(encoding, external=False, infinite=False, shift=(0, 0)):
    out = '<?xml version="1.0" encoding="UTF-8"?>\n'
    out += (f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
            f'renderorder="right-down" width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" '
            f'tileheight="{TILE}" infinite="{1 if infinite else 0}" nextlayerid="3" '
            f'nextobjectid="6">\n')
    out += tmx_properties([("ceiling", "color", CEILING), ("floor", "color", FLOOR)], " ")
    out += tmx_tileset(WALLS, external) + tmx_tileset(STONES, external)
    out += f' <layer id="1" name="walls" width="{WIDTH}" height="{HEIGHT}">\n'
    out += f'  <data{data_attributes(encoding)}>'
    if infinite:
        out += "\n"
        for x, y, w, h, values in chunks():
            out += (f'   <chunk x="{x}" y="{y}" width="{w}" height="{h}">'
                    f'{tmx_data(values, encoding, w)}</chunk>\n')
        out += "  "
    else:
        out += tmx_data(gids(), encoding, WIDTH)
    out += "</data>\n </layer>\n"
    out += ' <group id="3" name="gameplay">\n'
    out += ' <objectgroup id="2" name="things">\n'
    for obj in OBJECTS:
        out += tmx_object(dict(obj, x=obj["x"] + shift[0], y=obj["y"] + shift[1]))
    out += " </objectgroup>\n </group>\n</map>\n"
    return out


def tmx_modern():
    out = '<?xml version="1.0" encoding="UTF-8"?>\n'
    out += (f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
            f'renderorder="right-down" width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" '
            f'tileheight="{TILE}" infinite="0" nextlayerid="5" nextobjectid="6">\n')
    out += tmx_properties([("ceiling", "color", CEILING), ("floor", "color", FLOOR)], " ")
    out += tmx_tileset(WALLS, True) + tmx_tileset(STONES, True)
    out += f' <tileset firstgid="{THINGS["firstgid"]}" source="things.tsx"/>\n'
    out += ' <imagelayer id="4" name="backdrop">\n  <image source="backdrop.png" width="192" height="160"/>\n </imagelayer>\n'
    out += f' <layer id="1" name="walls" width="{WIDTH}" height="{HEIGHT}">\n'
    out += f'  <data encoding="csv">{tmx_data(gids(), "csv", WIDTH)}</data>\n </layer>\n'
    out += ' <objectgroup id="2" name="things">\n'
    out += ('  <object id="1" template="start.tx" x="40" y="40">\n   <properties>\n'
            '    <property name="facing" type="int" propertytype="Compass" value="2"/>\n'
            '   </properties>\n  </object>\n')
    out += ('  <object id="2" name="lamp" class="sprite" x="104" y="56">\n   <properties>\n'
            '    <property name="texture" propertytype="Texture" value="lamp"/>\n'
            '   </properties>\n   <point/>\n  </object>\n')
    out += ('  <object id="3" name="barrel" gid="20" x="128" y="96" width="16" height="16">\n'
            '   <properties>\n    <property name="scale" type="float" value="1.5"/>\n'
            '   </properties>\n  </object>\n')
    out += ('  <object id="4" name="crate" type="sprite" x="24" y="88" width="16" height="8">\n'
            '   <properties>\n    <property name="look" type="class" propertytype="Look">\n'
            '     <properties>\n      <property name="scale" type="float" value="0.75"/>\n'
            '     </properties>\n    </property>\n   </properties>\n  </object>\n')
    out += '  <object id="5" name="note" type="comment" x="0" y="0">\n   <point/>\n  </object>\n'
    out += " </objectgroup>\n</map>\n"
    return out


def things_tsx():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<tileset version="1.10" tiledversion="1.10.2" name="things" tilewidth="{TILE}" '
            f'tileheight="{TILE}" tilecount="1" columns="1">\n'
            ' <tile id="0" type="sprite">\n'
            + tmx_properties([("code", "int", 9)], "  ") + " </tile>\n</tileset>\n")


def tx():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<template>\n'
            f' <object name="{START_TEMPLATE["name"]}" type="{START_TEMPLATE["type"]}">\n'
            + tmx_properties(START_TEMPLATE["props"], "  ") + "  <point/>\n </object>\n</template>\n")


def tsx(tileset):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<tileset version="1.10" tiledversion="1.10.2" name="{tileset["name"]}" '
            f'tilewidth="{TILE}" tileheight="{TILE}" tilecount="{tileset["count"]}" columns="1">\n'
            + tsx_body(tileset, " ") + "</tileset>\n")


# ---- JSON ----

def json_properties(props):
    return [{"name": n, "type": k, "value": v} for n, k, v in props]


def json_tileset_body(tileset):
    tiles = [{"id": i, "properties": json_properties([("code", "int", c)])}
             for i, c in sorted(tileset["codes"].items())]
    return {"name": tileset["name"], "tilewidth": TILE, "tileheight": TILE,
            "tilecount": tileset["count"], "columns": 1, "tiles": tiles}


def json_data(values, encoding):
    return values if encoding == "csv" else base64_data(values, "" if encoding == "base64" else encoding)


def tmj(encoding, external=False, infinite=False, shift=(0, 0)):
    layer = {"id": 1, "name": "walls", "type": "tilelayer", "width": WIDTH, "height": HEIGHT,
             "x": 0, "y": 0, "opacity": 1, "visible": True}
    if encoding != "csv":
        layer["encoding"] = "base64"
        if encoding != "base64":
            layer["compression"] = encoding
    if infinite:
        layer["chunks"] = [{"x": x, "y": y, "width": w, "height": h, "data": json_data(v, encoding)}
                           for x, y, w, h, v in chunks()]
    else:
        layer["data"] = json_data(gids(), encoding)
    objects = []
    for obj in OBJECTS:
        entry = {"id": obj["id"], "name": obj["name"], "type": obj["type"],
                 "x": obj["x"] + shift[0], "y": obj["y"] + shift[1],
                 "width": obj.get("width", 0), "height": obj.get("height", 0), "rotation": 0,
                 "visible": True}
        if obj.get("point"):
            entry["point"] = True
        if "gid" in obj:
            entry["gid"] = obj["gid"]
        if obj["props"]:
            entry["properties"] = json_properties(obj["props"])
        objects.append(entry)
    group = {"id": 3, "name": "gameplay", "type": "group",
             "layers": [{"id": 2, "name": "things", "type": "objectgroup", "objects": objects}]}
    tilesets = []
    for tileset in (WALLS, STONES):
        if external:
            tilesets.append({"firstgid": tileset["firstgid"], "source": tileset["name"] + ".tsj"})
        else:
            tilesets.append(dict(json_tileset_body(tileset), firstgid=tileset["firstgid"]))
    doc = {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
           "renderorder": "right-down", "width": WIDTH, "height": HEIGHT, "tilewidth": TILE,
           "tileheight": TILE, "infinite": infinite, "nextlayerid": 4, "nextobjectid": 6,
           "properties": json_properties([("ceiling", "color", CEILING), ("floor", "color", FLOOR)]),
           "tilesets": tilesets, "layers": [layer, group]}
    return json.dumps(doc, indent=1) + "\n"


def tmj_modern():
    layer = {"id": 1, "name": "walls", "type": "tilelayer", "width": WIDTH, "height": HEIGHT,
             "x": 0, "y": 0, "opacity": 1, "visible": True, "data": gids()}
    backdrop = {"id": 4, "name": "backdrop", "type": "imagelayer", "image": "backdrop.png",
                "x": 0, "y": 0, "opacity": 1, "visible": True}
    objects = [
        {"id": 1, "template": "start.tj", "x": 40, "y": 40,
         "properties": [{"name": "facing", "type": "int", "propertytype": "Compass", "value": 2}]},
        {"id": 2, "name": "lamp", "class": "sprite", "x": 104, "y": 56, "width": 0, "height": 0,
         "point": True, "rotation": 0, "visible": True,
         "properties": [{"name": "texture", "type": "string", "propertytype": "Texture",
                         "value": "lamp"}]},
        {"id": 3, "name": "barrel", "type": "", "gid": 20, "x": 128, "y": 96, "width": 16,
         "height": 16, "rotation": 0, "visible": True,
         "properties": json_properties([("scale", "float", 1.5)])},
        {"id": 4, "name": "crate", "type": "sprite", "x": 24, "y": 88, "width": 16, "height": 8,
         "rotation": 0, "visible": True,
         "properties": [{"name": "look", "type": "class", "propertytype": "Look",
                         "value": {"scale": 0.75}}]},
        {"id": 5, "name": "note", "type": "comment", "x": 0, "y": 0, "width": 0, "height": 0,
         "point": True, "rotation": 0, "visible": True},
    ]
    things = {"id": 2, "name": "things", "type": "objectgroup", "objects": objects}
    tilesets = [{"firstgid": t["firstgid"], "source": t["name"] + ".tsj"} for t in (WALLS, STONES)]
    tilesets.append({"firstgid": THINGS["firstgid"], "source": "things.tsj"})
    doc = {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
           "renderorder": "right-down", "width": WIDTH, "height": HEIGHT, "tilewidth": TILE,
           "tileheight": TILE, "infinite": False, "nextlayerid": 5, "nextobjectid": 6,
           "properties": json_properties([("ceiling", "color", CEILING), ("floor", "color", FLOOR)]),
           "tilesets": tilesets, "layers": [backdrop, layer, things]}
    return json.dumps(doc, indent=1) + "\n"


def things_tsj():
    return json.dumps({"name": "things", "tilewidth": TILE, "tileheight": TILE, "tilecount": 1,
                       "columns": 1, "type": "tileset",
                       "tiles": [{"id": 0, "type": "sprite",
                                  "properties": json_properties([("code", "int", 9)])}]},
                      indent=1) + "\n"


def tj():
    obj = {"name": START_TEMPLATE["name"], "type": START_TEMPLATE["type"], "point": True,
           "width": 0, "height": 0, "rotation": 0, "visible": True,
           "properties": json_properties(START_TEMPLATE["props"])}
    return json.dumps({"type": "template", "object": obj}, indent=1) + "\n"


def main(out):
    os.makedirs(out, exist_ok=True)

    def write(name, text):
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(text)

    for encoding in ENCODINGS:
        write(f"room-{encoding}.tmx", tmx(encoding))
        if encoding != "xml":
            write(f"room-{encoding}.tmj", tmj(encoding))
    write("room-external.tmx", tmx("csv", external=True))
    write("room-external.tmj", tmj("zlib", external=True))
    for tileset in (WALLS, STONES):
        write(tileset["name"] + ".tsx", tsx(tileset))
        write(tileset["name"] + ".tsj", json.dumps(json_tileset_body(tileset), indent=1) + "\n")
    # Infinite: the chunks start at tile (-4, -2), so every object moves by that many pixels too.
    shift = (-4 * TILE, -2 * TILE)
    write("room-infinite.tmx", tmx("csv", infinite=True, shift=shift))
    write("room-infinite.tmj", tmj("gzip", infinite=True, shift=shift))
    write("room-modern.tmx", tmx_modern())
    write("room-modern.tmj", tmj_modern())
    write("things.tsx", things_tsx())
    write("things.tsj", things_tsj())
    write("start.tx", tx())
    write("start.tj", tj())
    write("room.tiled-project", json.dumps(PROJECT, indent=1) + "\n")
    rows = "\n".join("".join(c if c in "#bps" else {"f": "#"}.get(c, c) for c in row)
                     for row in ROWS)
    write("room.txt", TEXT.format(rows=rows))


if __name__ == "__main__":
    main(sys.argv[1])
