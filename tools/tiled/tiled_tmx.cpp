// tiled_tmx.cpp -- reads Tiled's XML maps and tilesets with pugixml
#include "tools/tiled/tiled_tmx.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/tiled/tile_data.h"
#include "tools/tiled/xml_bounds.h"

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

uint32_t Unsigned(const pugi::xml_node& node, const char* name, const std::string& place,
                  int64_t fallback = -1) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        if (fallback < 0) {
            throw TiledError(place + ": attribute " + Quoted(name) + " is missing");
        }
        return static_cast<uint32_t>(fallback);
    }
    const char* text = attribute.value();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value > UINT32_MAX) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a whole number");
    }
    return static_cast<uint32_t>(value);
}

int64_t Signed(const pugi::xml_node& node, const char* name, const std::string& place) {
    const char* text = node.attribute(name).value();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a whole number");
    }
    return value;
}

double Number(const pugi::xml_node& node, const char* name, const std::string& place) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        return 0;
    }
    const char* text = attribute.value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*text == '\0' || *end != '\0' || !std::isfinite(value)) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a number");
    }
    return value;
}

TiledProperties Properties(const pugi::xml_node& node) {
    TiledProperties properties;
    for (const pugi::xml_node& property : node.child("properties").children("property")) {
        const pugi::xml_attribute value = property.attribute("value");
        properties.push_back({property.attribute("name").value(), property.attribute("type").value(),
                              value ? value.value() : property.text().get()});
    }
    return properties;
}

void Parse(std::string_view text, pugi::xml_document& document) {
    CheckXmlBounds(text);
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        int line = 1;
        int column = 1;
        for (ptrdiff_t i = 0; i < result.offset && static_cast<size_t>(i) < text.size(); ++i) {
            column = text[static_cast<size_t>(i)] == '\n' ? 1 : column + 1;
            line += text[static_cast<size_t>(i)] == '\n' ? 1 : 0;
        }
        throw TiledError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + result.description());
    }
}

TiledTileset TilesetFrom(const pugi::xml_node& node) {
    TiledTileset tileset;
    tileset.name = node.attribute("name").value();
    const std::string place = TiledTilesetPlace(tileset.name);
    for (const pugi::xml_node& tile : node.children("tile")) {
        CheckTiledCount(tileset.tiles.size() + 1, kMaxTiledTiles, "tiles in a tileset");
        tileset.tiles[Unsigned(tile, "id", place + ", tile")] = Properties(tile);
    }
    return tileset;
}

// The gids held by `tiles` (the <data> element, or one of its chunks), encoded as `data` says.
std::vector<uint32_t> DataGids(const pugi::xml_node& data, const pugi::xml_node& tiles, size_t count,
                               const std::string& place) {
    const std::string encoding = data.attribute("encoding").value();
    if (!encoding.empty()) {
        return DecodeTileData(encoding, data.attribute("compression").value(), tiles.text().get(),
                              count, place);
    }
    std::vector<uint32_t> gids;
    for (const pugi::xml_node& tile : tiles.children("tile")) {
        if (gids.size() == count) {
            throw TiledError(place + ": the data holds more than the " + std::to_string(count) +
                             " tiles of the layer");
        }
        gids.push_back(Unsigned(tile, "gid", place + ", tile " + std::to_string(gids.size() + 1), 0));
    }
    if (gids.size() != count) {
        throw TiledError(place + ": the data holds " + std::to_string(gids.size()) + " of the " +
                         std::to_string(count) + " tiles of the layer");
    }
    return gids;
}

void ReadLayers(const pugi::xml_node& parent, TiledMap& map, int depth, size_t& chunkCount) {
    // Groups nest; a file that nests them absurdly deep is refused rather than recursed into.
    constexpr int kDeepestGroup = 64;
    if (depth > kDeepestGroup) {
        throw TiledError("map: layer groups nested more than 64 deep");
    }
    for (const pugi::xml_node& node : parent.children()) {
        const std::string kind = node.name();
        const std::string name = node.attribute("name").value();
        const std::string place = TiledLayerPlace(name);
        if (kind == "group") {
            ReadLayers(node, map, depth + 1, chunkCount);
        } else if (kind == "layer") {
            CheckTiledCount(map.tileLayers.size() + 1, kMaxTiledLayers, "tile layers");
            TiledTileLayer layer;
            layer.name = name;
            const pugi::xml_node data = node.child("data");
            if (!data) {
                throw TiledError(place + ": no <data>");
            }
            if (map.infinite) {
                for (const pugi::xml_node& chunkNode : data.children("chunk")) {
                    CheckTiledCount(++chunkCount, kMaxTiledChunks, "chunks");
                    TiledChunk chunk;
                    chunk.x = Signed(chunkNode, "x", place + ", chunk");
                    chunk.y = Signed(chunkNode, "y", place + ", chunk");
                    const std::string chunkPlace = TiledChunkPlace(place, chunk);
                    chunk.width = Unsigned(chunkNode, "width", chunkPlace);
                    chunk.height = Unsigned(chunkNode, "height", chunkPlace);
                    CheckTiledChunkSize(chunk, chunkPlace);
                    chunk.gids = DataGids(data, chunkNode, size_t{chunk.width} * chunk.height,
                                          chunkPlace);
                    layer.chunks.push_back(std::move(chunk));
                }
            } else {
                TiledChunk chunk;
                chunk.width = Unsigned(node, "width", place, map.width);
                chunk.height = Unsigned(node, "height", place, map.height);
                CheckTiledLayerSize(chunk, map, place);
                chunk.gids = DataGids(data, data, size_t{chunk.width} * chunk.height, place);
                layer.chunks.push_back(std::move(chunk));
            }
            map.tileLayers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            const auto layerName = std::make_shared<const std::string>(name);
            for (const pugi::xml_node& objectNode : node.children("object")) {
                CheckTiledCount(map.objects.size() + 1, kMaxTiledObjects, "objects");
                TiledObject object;
                object.layer = layerName;
                const std::string objectPlace = place + ", object";
                object.id = Unsigned(objectNode, "id", objectPlace, 0);
                object.name = objectNode.attribute("name").value();
                object.className = objectNode.attribute("type")
                                       ? objectNode.attribute("type").value()
                                       : objectNode.attribute("class").value();
                const std::string at = place + ", object " + std::to_string(object.id);
                object.x = Number(objectNode, "x", at);
                object.y = Number(objectNode, "y", at);
                object.width = Number(objectNode, "width", at);
                object.height = Number(objectNode, "height", at);
                object.gid = Unsigned(objectNode, "gid", at, 0);
                object.point = static_cast<bool>(objectNode.child("point"));
                object.properties = Properties(objectNode);
                map.objects.push_back(std::move(object));
            }
        }
    }
}

}  // namespace

TiledMap ReadTmxMap(std::string_view text, const TilesetReader& readTileset) {
    pugi::xml_document document;
    Parse(text, document);
    const pugi::xml_node root = document.child("map");
    if (!root) {
        throw TiledError("the file holds no <map>");
    }
    TiledMap map;
    map.orientation = root.attribute("orientation").value();
    map.infinite = std::string(root.attribute("infinite").value()) == "1";
    map.width = Unsigned(root, "width", "map");
    map.height = Unsigned(root, "height", "map");
    map.tileWidth = Unsigned(root, "tilewidth", "map");
    map.tileHeight = Unsigned(root, "tileheight", "map");
    CheckTiledMapSize(map);
    map.properties = Properties(root);
    for (const pugi::xml_node& node : root.children("tileset")) {
        CheckTiledCount(map.tilesets.size() + 1, kMaxTiledTilesets, "tilesets");
        const uint32_t firstGid = Unsigned(node, "firstgid", "tileset");
        const pugi::xml_attribute source = node.attribute("source");
        TiledTileset tileset = source ? readTileset(source.value()) : TilesetFrom(node);
        tileset.firstGid = firstGid;
        map.tilesets.push_back(std::move(tileset));
    }
    size_t chunkCount = 0;
    ReadLayers(root, map, 0, chunkCount);
    return map;
}

TiledTileset ReadTsxTileset(std::string_view text) {
    pugi::xml_document document;
    Parse(text, document);
    const pugi::xml_node root = document.child("tileset");
    if (!root) {
        throw TiledError("the file holds no <tileset>");
    }
    return TilesetFrom(root);
}
