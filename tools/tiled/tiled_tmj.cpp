// tiled_tmj.cpp -- reads Tiled's JSON maps and tilesets with nlohmann-json
#include "tools/tiled/tiled_tmj.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "tools/tiled/tile_data.h"
#include "tools/common/tool_text.h"

namespace {

using Json = nlohmann::json;

// A number, true, false or null as written; a string, list or object by its kind, so that no
// length or depth of it reaches a message.
std::string Described(const Json& value) {
    if (value.is_string()) {
        return "a string";
    }
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_object()) {
        return "an object";
    }
    return value.dump();
}

// Gives null both for a missing member and for a node that is not an object, so callers can probe
// list elements of unknown kind without a check first. A member written as null is found, and the
// typed readers below then reject it as the wrong kind. The pointer leads into the parsed document
// and lasts as long as that does.
const Json* Find(const Json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// A negative `fallback` marks the member as required; zero or more is what a missing member
// yields. The parameter is 64 bits wide so that the whole uint32_t range is left for real
// defaults, such as a map's width.
uint32_t Unsigned(const Json& object, const char* name, const std::string& place,
                  int64_t fallback = -1) {
    const Json* value = Find(object, name);
    if (value == nullptr) {
        if (fallback < 0) {
            throw TiledError(place + ": " + Quoted(name) + " is missing");
        }
        return static_cast<uint32_t>(fallback);
    }
    // The kind is tested first because get throws a library exception on a string or list. The
    // parser stores -1 as a signed number and 3.0 as a float, so both are refused here; 4294967295
    // passes and 4294967296 does not.
    if (!value->is_number_unsigned() || value->get<uint64_t>() > UINT32_MAX) {
        throw TiledError(place + ": " + Quoted(name) + " is not a whole number");
    }
    return static_cast<uint32_t>(value->get<uint64_t>());
}

// Chunks of an infinite map can lie left of or above the origin, hence the signed type. There is
// no fallback: a missing member is refused with the same message as a malformed one.
int64_t Signed(const Json& object, const char* name, const std::string& place) {
    const Json* value = Find(object, name);
    if (value == nullptr || !value->is_number_integer() || value->get<int64_t>() < INT32_MIN ||
        value->get<int64_t>() > INT32_MAX) {
        throw TiledError(place + ": " + Quoted(name) + " is not a whole number");
    }
    return value->get<int64_t>();
}

// A missing member counts as 0, the same default TiledObject uses. Whole numbers are accepted too
// and converted to double.
double Number(const Json& object, const char* name, const std::string& place) {
    const Json* value = Find(object, name);
    if (value == nullptr) {
        return 0;
    }
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        throw TiledError(place + ": " + Quoted(name) + " is not a number");
    }
    return value->get<double>();
}

// A missing member and an empty string look the same to the caller. Where the difference matters,
// as for the fields an object sets over its template, ObjectFrom asks Find as well.
std::string Text(const Json& object, const char* name, const std::string& place) {
    const Json* value = Find(object, name);
    if (value == nullptr) {
        return "";
    }
    if (!value->is_string()) {
        throw TiledError(place + ": " + Quoted(name) + " is not a string");
    }
    return value->get<std::string>();
}

// Lets callers loop over an optional list without a null check. The result is a reference, either
// into the document or to the static empty list, which has to outlive the call.
const Json& Array(const Json& object, const char* name, const std::string& place) {
    static const Json kEmpty = Json::array();
    const Json* value = Find(object, name);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        throw TiledError(place + ": " + Quoted(name) + " is not a list");
    }
    return *value;
}

// The text of a property's value. Tiled writes scalars; a list or an object (as a class
// property's members) is named, not serialised, so no depth of user data is ever recursed into.
std::string ValueText(const Json& value) {
    // Strings are taken out directly because dump would add quotes and escapes to the text.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array()) {
        return "(a list)";
    }
    if (value.is_object()) {
        return "(an object)";
    }
    return value.dump();
}

// The members of a class property's value, an object of member names and values; a member that
// is itself an object is a class too.
TiledProperties Members(const Json& value) {
    // Calls itself for nested objects; the depth is bounded because Parse has already refused text
    // nested beyond BoundedScan's limit. The library's default object type sorts its keys, so
    // members come out in name order, not file order.
    TiledProperties members;
    if (!value.is_object()) {
        return members;
    }
    for (const auto& [name, member] : value.items()) {
        // The JSON carries no type for a member, so it is inferred from the value. The integer
        // test must precede the general number test, which integers pass too: 3 becomes "int", 3.5
        // "float". Lists and null end up as "string".
        const char* type = member.is_object()            ? "class"
                           : member.is_boolean()         ? "bool"
                           : member.is_number_integer()  ? "int"
                           : member.is_number()          ? "float"
                                                         : "string";
        members.push_back({name, type, ValueText(member), "", Members(member)});
    }
    return members;
}

// A property of a map, tile or object, or a member of a project's class, which names its custom
// type under `typeKey`.
TiledProperty PropertyOf(const Json& node, const std::string& name, const std::string& at,
                         const char* typeKey) {
    // A missing value becomes empty text with no members. An object value fills both fields:
    // ValueText gives its placeholder and Members its contents.
    const Json* value = Find(node, "value");
    return {name, Text(node, "type", at), value != nullptr ? ValueText(*value) : std::string(),
            Text(node, typeKey, at), value != nullptr ? Members(*value) : TiledProperties()};
}

// The name is read first so that errors in the rest of the property can mention it. File order is
// kept, and two properties of the same name both stay in the list.
TiledProperties Properties(const Json& object, const std::string& place) {
    TiledProperties properties;
    for (const Json& property : Array(object, "properties", place)) {
        const std::string name = Text(property, "name", place + ", property");
        properties.push_back(
            PropertyOf(property, name, place + ", property " + Quoted(name), "propertytype"));
    }
    return properties;
}

// Tiled calls the class of objects and tiles "type", except version 1.9, which calls it "class".
std::string ClassOf(const Json& node, const std::string& place) {
    // Presence decides, not content: a node with an empty "type" and a "class" of "door" has an
    // empty class.
    return Find(node, "type") != nullptr ? Text(node, "type", place) : Text(node, "class", place);
}

// Counts values and their depth while the text is scanned, keeping none of them, and stops at
// the first value past a bound: a file far deeper or larger than any map then costs no memory.
class BoundedScan : public nlohmann::json_sax<Json> {
public:
    std::string refusal;  // why the scan stopped, empty at a syntax error

    // Returning true from a handler lets the parser go on, false ends the scan.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    // Keys count as values too, so {"a": 1} costs three: the object, its key and the number.
    bool key(string_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // Leaves `refusal` empty, which sends Parse on to the full parse, where the error's position
    // is worked out.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    static constexpr size_t kDeepestValue = 256;
    static constexpr size_t kMostValues = 1000000;
    size_t depth_ = 0;
    size_t values_ = 0;

    bool Value() {
        if (++values_ > kMostValues) {
            refusal = "more than " + std::to_string(kMostValues) +
                      " values, far more than a 32 x 32 level can use";
            return false;
        }
        return true;
    }
    bool Open() {
        // Lists and objects add depth, scalars do not: [[1]] reaches 2. The container is then
        // counted as a value as well.
        if (++depth_ > kDeepestValue) {
            refusal = "values nested more than " + std::to_string(kDeepestValue) + " deep";
            return false;
        }
        return Value();
    }
    bool Close() {
        --depth_;
        return true;
    }
};

Json Parse(std::string_view text) {
    BoundedScan scan;
    // The scan's own result is ignored, since it is false for a syntax error as well as for a
    // passed bound; `refusal` tells the two apart. This pass must come before Json::parse, which
    // builds the whole document in memory.
    Json::sax_parse(text, &scan);
    if (!scan.refusal.empty()) {
        throw TiledError(scan.refusal);
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        int line = 1;
        int column = 1;
        for (size_t i = 0; i + 1 < error.byte && i < text.size(); ++i) {
            column = text[i] == '\n' ? 1 : column + 1;
            line += text[i] == '\n' ? 1 : 0;
        }
        throw TiledError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": not valid JSON");
    } catch (const Json::out_of_range&) {
        // A number such as 1e999 is valid syntax but overflows a double, and the library reports
        // that as out_of_range. Both specific handlers must stand before the one for their base
        // class, exception.
        throw TiledError("not valid JSON: a number is too large to read");
    } catch (const Json::exception&) {
        throw TiledError("not valid JSON");
    }
}

// Serves tilesets inside a map and external files alike. It leaves firstGid at 0, because that
// number belongs to the map; ReadTmjMap fills it in.
TiledTileset TilesetFrom(const Json& object) {
    TiledTileset tileset;
    tileset.name = Text(object, "name", "tileset");
    const std::string place = TiledTilesetPlace(tileset.name);
    const Json& tiles = Array(object, "tiles", place);
    CheckTiledCount(tiles.size(), kMaxTiledTiles, "tiles in a tileset");
    for (const Json& tile : tiles) {
        const uint32_t id = Unsigned(tile, "id", place + ", tile");
        const std::string at = place + ", tile " + std::to_string(id);
        // A listed tile gets an entry even when it has no properties, and a repeated id replaces
        // the earlier properties. `classes`, in contrast, gains an entry just for a non-empty
        // class.
        tileset.tiles[id] = Properties(tile, at);
        const std::string tileClass = ClassOf(tile, at);
        if (!tileClass.empty()) {
            tileset.classes[id] = tileClass;
        }
    }
    return tileset;
}

// `holder` has the data while `layer` has the encoding and compression: for a chunk these are two
// nodes, for a finite layer the same one. `count` is the exact number of tiles expected.
std::vector<uint32_t> DataGids(const Json& layer, const Json& holder, size_t count,
                               const std::string& place) {
    const Json* data = Find(holder, "data");
    if (data == nullptr) {
        throw TiledError(place + ": 'data' is missing");
    }
    const std::string encoding = Text(layer, "encoding", place);
    if (data->is_string()) {
        // Data given as a string without a named encoding is taken as base64. A plain list of
        // numbers needs no decoding, so the encoding has no effect on it.
        return DecodeTileData(encoding.empty() ? "base64" : encoding,
                              Text(layer, "compression", place), data->get<std::string>(), count,
                              place);
    }
    if (!data->is_array()) {
        throw TiledError(place + ": 'data' is neither a list nor a string");
    }
    if (data->size() != count) {
        throw TiledError(place + ": the data holds " + std::to_string(data->size()) + " of the " +
                         std::to_string(count) + " tiles of the layer");
    }
    std::vector<uint32_t> gids;
    for (const Json& gid : *data) {
        // The full 32-bit range must pass because the flip bits sit at the top of a gid:
        // 2147483649 is tile 1 with its highest bit set.
        if (!gid.is_number_unsigned() || gid.get<uint64_t>() > UINT32_MAX) {
            // The list holds the gids read so far, so its size plus one is the bad tile's position
            // counted from 1.
            throw TiledError(place + ": tile " + std::to_string(gids.size() + 1) + " is " +
                             Described(gid) + ", not a gid");
        }
        gids.push_back(static_cast<uint32_t>(gid.get<uint64_t>()));
    }
    return gids;
}

// An object as the map or a template holds it; what it leaves out may come from its template.
TiledObject ObjectFrom(const Json& node, const std::shared_ptr<const std::string>& layerName,
                       const std::string& place) {
    TiledObject object;
    object.layer = layerName;
    // The id is optional and defaults to 0, which is then the number that messages show for the
    // object.
    object.id = Unsigned(node, "id", place + ", object", 0);
    const std::string at = place + ", object " + std::to_string(object.id);
    object.name = Text(node, "name", at);
    object.className = ClassOf(node, at);
    object.x = Number(node, "x", at);
    object.y = Number(node, "y", at);
    object.width = Number(node, "width", at);
    object.height = Number(node, "height", at);
    object.gid = Unsigned(node, "gid", at, 0);
    const Json* point = Find(node, "point");
    // A "point" that is not a boolean counts as false instead of raising an error.
    object.point = point != nullptr && point->is_boolean() && point->get<bool>();
    object.properties = Properties(node, at);
    object.templateSource = Text(node, "template", at);
    // These flags record presence, not content, so an object that sets its name to "" still
    // overrides its template. Width or height alone is enough for sizeGiven; the one left out is
    // then 0.
    object.nameGiven = Find(node, "name") != nullptr;
    object.classGiven = Find(node, "type") != nullptr || Find(node, "class") != nullptr;
    object.sizeGiven = Find(node, "width") != nullptr || Find(node, "height") != nullptr;
    object.gidGiven = Find(node, "gid") != nullptr;
    return object;
}

// Appends to `map` in document order, with a group's layers placed where the group stands. The
// map's size and `infinite` must be set beforehand. `chunkCount` is passed by reference so that
// one limit spans all layers, nested ones included.
void ReadLayers(const Json& layers, TiledMap& map, int depth, size_t& chunkCount) {
    // Groups nest; a file that nests them absurdly deep is refused rather than recursed into.
    constexpr int kDeepestGroup = 64;
    // The top-level list has depth 0, so layers inside 64 nested groups are still read and a 65th
    // group is refused.
    if (depth > kDeepestGroup) {
        throw TiledError("map: layer groups nested more than 64 deep");
    }
    for (const Json& node : layers) {
        const std::string name = Text(node, "name", "layer");
        const std::string place = TiledLayerPlace(name);
        // A kind that matches none of the branches below is skipped without a warning.
        const std::string kind = Text(node, "type", place);
        if (kind == "group") {
            ReadLayers(Array(node, "layers", place), map, depth + 1, chunkCount);
        } else if (kind == "tilelayer") {
            // The layer is not stored yet, hence the + 1: with 256 layers present the count is 257
            // and the check fails.
            CheckTiledCount(map.tileLayers.size() + 1, kMaxTiledLayers, "tile layers");
            TiledTileLayer layer;
            layer.name = name;
            if (map.infinite) {
                const Json& chunks = Array(node, "chunks", place);
                chunkCount += chunks.size();
                CheckTiledCount(chunkCount, kMaxTiledChunks, "chunks");
                for (const Json& chunkNode : chunks) {
                    TiledChunk chunk;
                    // The position is read before the size because TiledChunkPlace puts x and y
                    // into the later messages.
                    chunk.x = Signed(chunkNode, "x", place + ", chunk");
                    chunk.y = Signed(chunkNode, "y", place + ", chunk");
                    const std::string chunkPlace = TiledChunkPlace(place, chunk);
                    chunk.width = Unsigned(chunkNode, "width", chunkPlace);
                    chunk.height = Unsigned(chunkNode, "height", chunkPlace);
                    // Must come before the data is read, since width times height sets how many
                    // tiles DataGids expects.
                    CheckTiledChunkSize(chunk, chunkPlace);
                    // size_t{...} makes the product a size_t calculation; two uint32_t factors
                    // would otherwise multiply in 32 bits.
                    chunk.gids = DataGids(node, chunkNode, size_t{chunk.width} * chunk.height,
                                          chunkPlace);
                    layer.chunks.push_back(std::move(chunk));
                }
            } else {
                TiledChunk chunk;
                // A finite layer becomes a single chunk at 0, 0, and a size it leaves out is taken
                // from the map.
                chunk.width = Unsigned(node, "width", place, map.width);
                chunk.height = Unsigned(node, "height", place, map.height);
                CheckTiledLayerSize(chunk, map, place);
                chunk.gids = DataGids(node, node, size_t{chunk.width} * chunk.height, place);
                layer.chunks.push_back(std::move(chunk));
            }
            map.tileLayers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            const Json& objects = Array(node, "objects", place);
            // Checked before any object of this layer is read: 4000 stored objects and a layer of
            // 97 make 4097, one too many.
            CheckTiledCount(map.objects.size() + objects.size(), kMaxTiledObjects, "objects");
            // Allocated once per layer and shared, so thousands of objects do not each copy a long
            // name.
            const auto layerName = std::make_shared<const std::string>(name);
            for (const Json& objectNode : objects) {
                map.objects.push_back(ObjectFrom(objectNode, layerName, place));
            }
        } else if (kind == "imagelayer") {
            map.warnings.push_back(TiledImageLayerWarning(place));
        }
    }
}

}  // namespace

TiledMap ReadTmjMap(std::string_view text, const TilesetReader& readTileset) {
    const Json root = Parse(text);
    if (!root.is_object()) {
        throw TiledError("the file holds no map object");
    }
    TiledMap map;
    map.orientation = Text(root, "orientation", "map");
    const Json* infinite = Find(root, "infinite");
    map.infinite = infinite != nullptr && infinite->is_boolean() && infinite->get<bool>();
    map.width = Unsigned(root, "width", "map");
    map.height = Unsigned(root, "height", "map");
    map.tileWidth = Unsigned(root, "tilewidth", "map");
    map.tileHeight = Unsigned(root, "tileheight", "map");
    // Comes before ReadLayers, which uses the map's size as the default and the measure for finite
    // layers.
    CheckTiledMapSize(map);
    map.properties = Properties(root, "map");
    const Json& tilesets = Array(root, "tilesets", "map");
    CheckTiledCount(tilesets.size(), kMaxTiledTilesets, "tilesets");
    for (const Json& node : tilesets) {
        const uint32_t firstGid = Unsigned(node, "firstgid", "tileset");
        const Json* source = Find(node, "source");
        TiledTileset tileset =
            source != nullptr ? readTileset(Text(node, "source", "tileset")) : TilesetFrom(node);
        // Set after either source has delivered the tileset, so a firstGid from the reader is
        // overwritten by the map's own.
        tileset.firstGid = firstGid;
        map.tilesets.push_back(std::move(tileset));
    }
    size_t chunkCount = 0;
    ReadLayers(Array(root, "layers", "map"), map, 0, chunkCount);
    return map;
}

TiledTemplate ReadTjTemplate(std::string_view text) {
    const Json root = Parse(text);
    const Json* type = Find(root, "type");
    const Json* object = Find(root, "object");
    // Comparing a JSON value of another kind with a string simply yields unequal, so a numeric
    // "type" is refused here without an exception from the library.
    if (!root.is_object() || type == nullptr || *type != "template" || object == nullptr ||
        !object->is_object()) {
        throw TiledError("not a Tiled object template");
    }
    TiledTemplate result;
    // A template belongs to no layer, so `layer` stays null in its object.
    result.object = ObjectFrom(*object, nullptr, "template");
    // The tileset is optional; without one, firstGid stays 0 and the source empty. Once present,
    // it must have a "firstgid".
    if (const Json* tileset = Find(root, "tileset"); tileset != nullptr && tileset->is_object()) {
        result.tilesetFirstGid = Unsigned(*tileset, "firstgid", "template, tileset");
        result.tilesetSource = Text(*tileset, "source", "template, tileset");
    }
    return result;
}

TiledPropertyTypes ReadTiledProject(std::string_view text) {
    const Json root = Parse(text);
    TiledPropertyTypes types;
    if (!root.is_object()) {
        throw TiledError("not a Tiled project");
    }
    for (const Json& type : Array(root, "propertyTypes", "project")) {
        const std::string name = Text(type, "name", "project, property type");
        const std::string place = "project, property type " + Quoted(name);
        const std::string kind = Text(type, "type", place);
        if (kind == "enum") {
            // The entry is created even if no values follow, so an empty enum is still known by
            // name. A second enum of the same name adds its values to the first.
            TiledEnumType& values = types.enums[name];
            for (const Json& value : Array(type, "values", place)) {
                values.values.push_back(ValueText(value));
            }
        } else if (kind == "class") {
            TiledProperties& members = types.classes[name];
            for (const Json& member : Array(type, "members", place)) {
                const std::string memberName = Text(member, "name", place + ", member");
                // Project files spell this key with a capital T, unlike the "propertytype" of
                // maps, which is why PropertyOf takes it as an argument.
                members.push_back(PropertyOf(member, memberName,
                                             place + ", member " + Quoted(memberName),
                                             "propertyType"));
            }
        }
    }
    return types;
}

TiledTileset ReadTsjTileset(std::string_view text) {
    const Json root = Parse(text);
    // Tiled writes the tile size into every tileset and marks newer ones with their type; any
    // other file is refused before any of its text could reach a message.
    const Json* type = Find(root, "type");
    // A missing "type" is accepted if both tile sizes are there; a "type" that is present must be
    // "tileset".
    if (!root.is_object() || Find(root, "tilewidth") == nullptr || Find(root, "tileheight") == nullptr ||
        (type != nullptr && *type != "tileset")) {
        throw TiledError("not a Tiled tileset");
    }
    return TilesetFrom(root);
}
