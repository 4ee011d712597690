// tiled_map.h -- a map of the Tiled editor as read from TMX or JSON, and its conversion to a level
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/level/level_image.h"

// Why a map cannot be imported; the message names the layer, object and property.
class TiledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A custom property; `value` is the text of the value whatever its type. A property of a custom
// type names it in `propertyType` (Tiled's "propertytype"); a class property holds its members.
struct TiledProperty {
    std::string name;
    std::string type;
    std::string value;
    std::string propertyType = {};
    std::vector<TiledProperty> members = {};
};

using TiledProperties = std::vector<TiledProperty>;

struct TiledTileset {
    std::string name;
    uint32_t firstGid = 0;
    std::map<uint32_t, TiledProperties> tiles;  // by local tile id
    std::map<uint32_t, std::string> classes;    // by local tile id: "type" or "class" of the tile
    std::string path;  // an external tileset's file, as read; empty for one inside the map
};

// A rectangle of tiles: a whole finite layer, or one chunk of an infinite one.
struct TiledChunk {
    int64_t x = 0;
    int64_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> gids;  // row by row, flip bits still set
};

struct TiledTileLayer {
    std::string name;
    std::vector<TiledChunk> chunks;
};

struct TiledObject {
    std::shared_ptr<const std::string> layer;  // one name for all objects of a layer
    uint32_t id = 0;
    std::string name;
    std::string className;  // "type" before Tiled 1.9 and since 1.10, "class" in 1.9
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool point = false;
    uint32_t gid = 0;
    TiledProperties properties;
    // An object made from a template names the template's file (relative to the map) and says
    // which of its fields it sets itself; the others come from the template.
    std::string templateSource;
    bool nameGiven = false;
    bool classGiven = false;
    bool sizeGiven = false;
    bool gidGiven = false;
};

struct TiledMap {
    std::string orientation;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    bool infinite = false;
    TiledProperties properties;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledTileLayer> tileLayers;
    std::vector<TiledObject> objects;
    std::vector<std::string> warnings;  // what the map holds that no level can: one line each
};

// An object template: the object, and the tileset its gid counts in when it is a tile object
// (its source relative to the template's folder).
struct TiledTemplate {
    TiledObject object;
    uint32_t tilesetFirstGid = 0;
    std::string tilesetSource;
};

// The custom property types of a Tiled project (its ".tiled-project" file): enums with their
// values in order, and classes with their members' default values.
struct TiledEnumType {
    std::vector<std::string> values;
};

struct TiledPropertyTypes {
    std::map<std::string, TiledEnumType> enums;
    std::map<std::string, TiledProperties> classes;
};

// Reads the external tileset a map names (its `source`, relative to the map); firstGid is the
// map's business. Throws TiledError.
using TilesetReader = std::function<TiledTileset(const std::string& source)>;

// Far more than a 32 x 32 level can use: a map beyond one of these is refused before it is read
// further, which bounds the memory and time a hostile file can cost.
inline constexpr size_t kMaxTiledLayers = 256;    // tile layers
inline constexpr size_t kMaxTiledChunks = 4096;   // chunks of all infinite layers together
inline constexpr size_t kMaxTiledObjects = 4096;  // objects of all object layers together
inline constexpr size_t kMaxTiledTilesets = 256;
inline constexpr size_t kMaxTiledTiles = 65536;   // tiles with properties in one tileset
// The checks the TMX and JSON readers share while they read a map; each throws TiledError.
// More than `limit` of `what` ("objects", "tile layers", ...):
void CheckTiledCount(size_t count, size_t limit, const char* what);
// Where a layer or a tileset is, for messages; a long name is cut, so that the places of many
// objects or tiles cost little however long the name is.
std::string TiledLayerPlace(const std::string& name);
std::string TiledTilesetPlace(const std::string& name);
// A finite map that is larger than the level:
void CheckTiledMapSize(const TiledMap& map);
// Where a chunk of an infinite layer is, for messages: `layerPlace` plus the chunk's x and y.
std::string TiledChunkPlace(const std::string& layerPlace, const TiledChunk& chunk);
// A chunk of an infinite layer that is larger than the level:
void CheckTiledChunkSize(const TiledChunk& chunk, const std::string& chunkPlace);
// The warning for an image layer, which no level can hold.
std::string TiledImageLayerWarning(const std::string& layerPlace);
// A layer of a finite map that is not the map's size:
void CheckTiledLayerSize(const TiledChunk& layer, const TiledMap& map, const std::string& place);

// An object's own class, else, for a tile object, its tile's class, as Tiled gives it.
std::string TiledClassOf(const TiledMap& map, const TiledObject& object);

// The level a map describes; throws TiledError naming what is wrong.
LevelImage ConvertTiledMap(const TiledMap& map);
