// tiled_tmx.cpp -- reads Tiled's XML maps and tilesets with RapidXml
#include "tools/tiled/tiled_tmx.h"

#include <rapidxml/rapidxml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tools/tiled/tile_data.h"
#include "tools/common/tool_text.h"
#include "tools/tiled/xml_bounds.h"

namespace {

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

// The parsed document and the zero-terminated copy of the text its names and values point into.
struct XmlDocument {
    // The parser writes into this buffer while it works, so it has to be our own copy. It must
    // also live, unchanged, as long as any node of `document` is read.
    std::string text;
    rapidxml::xml_document<char> document;
};

// A missing attribute reads as "", the same as an empty one; callers that must tell the two apart
// ask first_attribute themselves.
const char* ValueOf(const XmlAttribute* attribute) {
    return attribute ? attribute->value() : "";
}

const char* AttributeText(const XmlNode& node, const char* name) {
    return ValueOf(node.first_attribute(name));
}

// The text of an element: its first data child, as Tiled writes values and tile data.
std::string ElementText(const XmlNode& node) {
    // Element children are stepped over. A comment or child element splits the text into several
    // data children, and just the first of them is returned: "1,2<!-- x -->,3" gives "1,2".
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
            return std::string(child->value(), child->value_size());
        }
    }
    return {};
}

// A negative `fallback` marks the attribute as required; any other value is returned when it is
// missing. The type is int64_t so that -1 stays distinct from the whole uint32_t range.
uint32_t Unsigned(const XmlNode& node, const char* name, const std::string& place,
                  int64_t fallback = -1) {
    const XmlAttribute* attribute = node.first_attribute(name);
    if (!attribute) {
        if (fallback < 0) {
            throw TiledError(place + ": attribute " + Quoted(name) + " is missing");
        }
        return static_cast<uint32_t>(fallback);
    }
    const char* text = attribute->value();
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The first character must be a digit because strtoull skips leading blanks and takes a minus
    // sign, negating in unsigned arithmetic: "-18446744073709551615" would read as 1. The digit
    // test also refuses empty text, and the test of `*end` refuses "12px".
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value > UINT32_MAX) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a whole number");
    }
    return static_cast<uint32_t>(value);
}

// Unlike Unsigned this has no fallback: a missing attribute reads as "" and is refused below.
// Signs are accepted, since the chunks of an infinite map may lie left of or above its origin.
int64_t Signed(const XmlNode& node, const char* name, const std::string& place) {
    const char* text = AttributeText(node, name);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a whole number");
    }
    return value;
}

// A missing attribute is 0, but one that is present and empty is an error.
double Number(const XmlNode& node, const char* name, const std::string& place) {
    const XmlAttribute* attribute = node.first_attribute(name);
    if (!attribute) {
        return 0;
    }
    const char* text = attribute->value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod also accepts "nan" and "inf", and turns "1e999" into infinity; isfinite refuses all
    // three.
    if (*text == '\0' || *end != '\0' || !std::isfinite(value)) {
        throw TiledError(place + ": attribute " + Quoted(name) + " = " + Quoted(text) +
                         " is not a number");
    }
    return value;
}

// A property of a class type holds a <properties> list of its own, which the recursion turns into
// the property's members. Parse has already refused text with elements nested more than 256 deep,
// which bounds the recursion here too.
TiledProperties Properties(const XmlNode& node) {
    TiledProperties properties;
    const XmlNode* list = node.first_node("properties");
    if (!list) {
        return properties;
    }
    for (const XmlNode* property = list->first_node("property"); property;
         property = property->next_sibling("property")) {
        // The attribute wins whenever it is present, even if empty; the element's text is read
        // just when there is no `value`, as for strings of several lines.
        const XmlAttribute* value = property->first_attribute("value");
        properties.push_back({AttributeText(*property, "name"), AttributeText(*property, "type"),
                              value ? std::string(value->value()) : ElementText(*property),
                              AttributeText(*property, "propertytype"), Properties(*property)});
    }
    return properties;
}

// Tiled calls the class of objects and tiles "type", except version 1.9, which calls it "class".
std::string ClassOf(const XmlNode& node) {
    // Presence decides, not content: an empty "type" gives an empty class without a look at
    // "class".
    const XmlAttribute* type = node.first_attribute("type");
    return type ? type->value() : AttributeText(node, "class");
}

std::string LineAndColumn(std::string_view text, size_t offset) {
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        column = text[i] == '\n' ? 1 : column + 1;
        line += text[i] == '\n' ? 1 : 0;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Our own words for the parser's findings, so that its message texts never reach the user.
const char* XmlProblem(const char* finding) {
    // The left column must match the parser's message texts to the letter. A text not found here
    // still gives the general answer below, so a changed message costs detail, not the error
    // itself.
    static const struct {
        const char* finding;
        const char* problem;
    } kProblems[] = {
        {"invalid closing tag name", "Start-end tags mismatch"},
        {"unexpected end of data", "the file ends inside an element"},
        {"expected element name", "a tag has no element name"},
        {"expected attribute name", "an attribute has no name"},
        {"expected =", "an attribute has no '='"},
        {"expected ' or \"", "an attribute value is not quoted"},
        {"expected >", "a tag does not end with '>'"},
        {"expected ?>", "a declaration does not end with '?>'"},
        {"expected ;", "a character reference does not end with ';'"},
        {"invalid numeric character entity", "a character reference names no character"},
    };
    for (const auto& entry : kProblems) {
        if (std::strcmp(entry.finding, finding) == 0) {
            return entry.problem;
        }
    }
    return "not well-formed XML";
}

// Parses `text`; the document's names and values point into its own copy of the text. A NUL
// byte ends the text as it ends the file for the parser.
std::unique_ptr<XmlDocument> Parse(std::string_view text) {
    // This check has to come before the parser, which recurses for each nested element and
    // allocates a node for each element and attribute; afterwards it would be too late to bound
    // stack and memory.
    std::string beyond;
    const size_t beyondAt = XmlBeyondBounds(text, beyond);
    if (beyondAt != std::string_view::npos) {
        throw TiledError(LineAndColumn(text, beyondAt) + ": " + beyond);
    }
    // Held on the heap so that returning it moves a pointer and not the string. A short string
    // keeps its characters inside the object, and moving it would leave the nodes pointing at the
    // old place.
    auto parsed = std::make_unique<XmlDocument>();
    parsed->text.assign(text.data(), text.size());
    char* begin = parsed->text.data();
    try {
        // Without this flag the parser accepts `<a></b>`. String terminators stay enabled, because
        // ValueOf and its callers read values as C strings.
        parsed->document.parse<rapidxml::parse_validate_closing_tags>(begin);
    } catch (const rapidxml::parse_error& error) {
        // The parser changes characters in place but does not shift the unread text, so an offset
        // into the copy also fits `text`. Positions are looked up in `text`, which still has the
        // characters the parser overwrote.
        size_t offset = error.where<char>() ? static_cast<size_t>(error.where<char>() - begin) : 0;
        // A mismatched closing tag is reported at the start of its name.
        if (std::strcmp(error.what(), "invalid closing tag name") == 0) {
            // Steps back to just behind the '/'. In `<a></b>` an error at the '>' (offset 6) moves
            // to the 'b' (offset 5), reported as column 6.
            while (offset > 0 && offset <= text.size() && text[offset - 1] != '/') {
                --offset;
            }
        }
        // A file that ends before its markup does is refused where its text ends, not on the
        // empty line after its last line break.
        if (offset >= text.size()) {
            offset = text.find_last_not_of("\r\n") + 1;
            throw TiledError(LineAndColumn(text, offset) + ": the file ends inside an element");
        }
        throw TiledError(LineAndColumn(text, offset) + ": " + XmlProblem(error.what()));
    }
    return parsed;
}

// Serves both a tileset embedded in a map and the root of a .tsx file. Tile ids here are local to
// the tileset; firstGid belongs to the map and is set by ReadTmxMap.
TiledTileset TilesetFrom(const XmlNode& node) {
    TiledTileset tileset;
    tileset.name = AttributeText(node, "name");
    const std::string place = TiledTilesetPlace(tileset.name);
    for (const XmlNode* tile = node.first_node("tile"); tile; tile = tile->next_sibling("tile")) {
        CheckTiledCount(tileset.tiles.size() + 1, kMaxTiledTiles, "tiles in a tileset");
        const uint32_t id = Unsigned(*tile, "id", place + ", tile");
        // A repeated id replaces the properties read earlier, while its class is replaced just
        // when the later tile has one.
        tileset.tiles[id] = Properties(*tile);
        const std::string tileClass = ClassOf(*tile);
        if (!tileClass.empty()) {
            tileset.classes[id] = tileClass;
        }
    }
    return tileset;
}

// The gids held by `tiles` (the <data> element, or one of its chunks), encoded as `data` says.
std::vector<uint32_t> DataGids(const XmlNode& data, const XmlNode& tiles, size_t count,
                               const std::string& place) {
    // The encoding stands on <data> even when the gids are in its chunks, hence the two nodes; for
    // a finite map the caller passes the same node twice.
    const std::string encoding = AttributeText(data, "encoding");
    if (!encoding.empty()) {
        return DecodeTileData(encoding, AttributeText(data, "compression"), ElementText(tiles),
                              count, place);
    }
    std::vector<uint32_t> gids;
    for (const XmlNode* tile = tiles.first_node("tile"); tile; tile = tile->next_sibling("tile")) {
        // Tested before the push, so the list never grows beyond `count`, however many <tile>
        // elements follow.
        if (gids.size() == count) {
            throw TiledError(place + ": the data holds more than the " + std::to_string(count) +
                             " tiles of the layer");
        }
        // A <tile> without a gid is an empty cell, gid 0. Messages count tiles from 1, so the
        // first is "tile 1".
        gids.push_back(Unsigned(*tile, "gid", place + ", tile " + std::to_string(gids.size() + 1), 0));
    }
    if (gids.size() != count) {
        throw TiledError(place + ": the data holds " + std::to_string(gids.size()) + " of the " +
                         std::to_string(count) + " tiles of the layer");
    }
    return gids;
}

// An object as the map or a template holds it; what it leaves out may come from its template.
TiledObject ObjectFrom(const XmlNode& node, const std::shared_ptr<const std::string>& layerName,
                       const std::string& place) {
    TiledObject object;
    // Null for a template's object, which lies in no layer.
    object.layer = layerName;
    object.id = Unsigned(node, "id", place + ", object", 0);
    object.name = AttributeText(node, "name");
    object.className = ClassOf(node);
    const std::string at = place + ", object " + std::to_string(object.id);
    object.x = Number(node, "x", at);
    object.y = Number(node, "y", at);
    object.width = Number(node, "width", at);
    object.height = Number(node, "height", at);
    // Read over the full 32 bits, since Tiled keeps its flip flags in the top bits: tile 1 flipped
    // horizontally is 2147483649.
    object.gid = Unsigned(node, "gid", at, 0);
    object.point = node.first_node("point") != nullptr;
    object.properties = Properties(node);
    object.templateSource = AttributeText(node, "template");
    // A missing attribute has been read as "" or 0 above, so the values cannot show what was left
    // out. These flags tell ApplyTiledTemplates, which then keeps an explicit name="" instead of
    // taking the template's name.
    object.nameGiven = node.first_attribute("name") != nullptr;
    object.classGiven = node.first_attribute("type") != nullptr || node.first_attribute("class") != nullptr;
    // Width and height are filled from the template as a pair, so giving either one counts as
    // giving the size.
    object.sizeGiven = node.first_attribute("width") != nullptr || node.first_attribute("height") != nullptr;
    object.gidGiven = node.first_attribute("gid") != nullptr;
    return object;
}

// Appends to `map` in document order and flattens groups: their layers and objects join the same
// lists as those outside. `chunkCount` is shared by reference through the recursion, so its bound
// holds for the whole map and not for each layer.
void ReadLayers(const XmlNode& parent, TiledMap& map, int depth, size_t& chunkCount) {
    // Groups nest; a file that nests them absurdly deep is refused rather than recursed into.
    constexpr int kDeepestGroup = 64;
    if (depth > kDeepestGroup) {
        throw TiledError("map: layer groups nested more than 64 deep");
    }
    for (const XmlNode* child = parent.first_node(); child; child = child->next_sibling()) {
        const XmlNode& node = *child;
        if (node.type() != rapidxml::node_element) {
            continue;
        }
        // Kinds not named below, such as the map's own <tileset> and <properties>, are passed
        // over; ReadTmxMap reads those itself.
        const std::string kind(node.name(), node.name_size());
        const std::string name = AttributeText(node, "name");
        const std::string place = TiledLayerPlace(name);
        if (kind == "group") {
            ReadLayers(node, map, depth + 1, chunkCount);
        } else if (kind == "layer") {
            CheckTiledCount(map.tileLayers.size() + 1, kMaxTiledLayers, "tile layers");
            TiledTileLayer layer;
            layer.name = name;
            const XmlNode* data = node.first_node("data");
            if (!data) {
                throw TiledError(place + ": no <data>");
            }
            if (map.infinite) {
                for (const XmlNode* chunkNode = data->first_node("chunk"); chunkNode;
                     chunkNode = chunkNode->next_sibling("chunk")) {
                    CheckTiledCount(++chunkCount, kMaxTiledChunks, "chunks");
                    TiledChunk chunk;
                    chunk.x = Signed(*chunkNode, "x", place + ", chunk");
                    chunk.y = Signed(*chunkNode, "y", place + ", chunk");
                    const std::string chunkPlace = TiledChunkPlace(place, chunk);
                    chunk.width = Unsigned(*chunkNode, "width", chunkPlace);
                    chunk.height = Unsigned(*chunkNode, "height", chunkPlace);
                    // The size is checked before it is multiplied and used as the number of gids
                    // to read.
                    CheckTiledChunkSize(chunk, chunkPlace);
                    // Widened to size_t first: in 32 bits, 65536 times 65536 would wrap to 0.
                    chunk.gids = DataGids(*data, *chunkNode, size_t{chunk.width} * chunk.height,
                                          chunkPlace);
                    layer.chunks.push_back(std::move(chunk));
                }
            } else {
                // A finite layer becomes a single chunk, so later code handles both kinds of map
                // alike. A layer that leaves out its size takes the map's.
                TiledChunk chunk;
                chunk.width = Unsigned(node, "width", place, map.width);
                chunk.height = Unsigned(node, "height", place, map.height);
                CheckTiledLayerSize(chunk, map, place);
                chunk.gids = DataGids(*data, *data, size_t{chunk.width} * chunk.height, place);
                layer.chunks.push_back(std::move(chunk));
            }
            map.tileLayers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            // One string shared by all objects of the layer, instead of a copy in each.
            const auto layerName = std::make_shared<const std::string>(name);
            for (const XmlNode* objectNode = node.first_node("object"); objectNode;
                 objectNode = objectNode->next_sibling("object")) {
                CheckTiledCount(map.objects.size() + 1, kMaxTiledObjects, "objects");
                map.objects.push_back(ObjectFrom(*objectNode, layerName, place));
            }
        } else if (kind == "imagelayer") {
            map.warnings.push_back(TiledImageLayerWarning(place));
        }
    }
}

}  // namespace

TiledMap ReadTmxMap(std::string_view text, const TilesetReader& readTileset) {
    // Must outlive every node used below. The map returned keeps its own strings and points at
    // nothing in here.
    const std::unique_ptr<XmlDocument> parsed = Parse(text);
    const XmlNode* root = parsed->document.first_node("map");
    if (!root) {
        throw TiledError("the file holds no <map>");
    }
    TiledMap map;
    map.orientation = AttributeText(*root, "orientation");
    map.infinite = std::string(AttributeText(*root, "infinite")) == "1";
    map.width = Unsigned(*root, "width", "map");
    map.height = Unsigned(*root, "height", "map");
    map.tileWidth = Unsigned(*root, "tilewidth", "map");
    map.tileHeight = Unsigned(*root, "tileheight", "map");
    // Comes before the layers, which use the map's size as their fallback and are checked against
    // it.
    CheckTiledMapSize(map);
    map.properties = Properties(*root);
    for (const XmlNode* node = root->first_node("tileset"); node;
         node = node->next_sibling("tileset")) {
        CheckTiledCount(map.tilesets.size() + 1, kMaxTiledTilesets, "tilesets");
        // The first gid stands in the map even when the tileset is in a file of its own, so it is
        // read here and set after either way of loading.
        const uint32_t firstGid = Unsigned(*node, "firstgid", "tileset");
        const XmlAttribute* source = node->first_attribute("source");
        TiledTileset tileset = source ? readTileset(source->value()) : TilesetFrom(*node);
        tileset.firstGid = firstGid;
        map.tilesets.push_back(std::move(tileset));
    }
    size_t chunkCount = 0;
    ReadLayers(*root, map, 0, chunkCount);
    return map;
}

// The object's gid is left as the template counts it, from the `firstgid` of the template's own
// tileset; both that number and the tileset's source are returned so that the caller can convert
// it to the map's gids.
TiledTemplate ReadTxTemplate(std::string_view text) {
    const std::unique_ptr<XmlDocument> parsed = Parse(text);
    const XmlNode* root = parsed->document.first_node("template");
    const XmlNode* object = root ? root->first_node("object") : nullptr;
    if (!object) {
        throw TiledError("the file holds no <template> with an <object>");
    }
    TiledTemplate result;
    result.object = ObjectFrom(*object, nullptr, "template");
    // The tileset is optional; without one, both fields keep their defaults.
    if (const XmlNode* tileset = root->first_node("tileset")) {
        result.tilesetFirstGid = Unsigned(*tileset, "firstgid", "template, tileset");
        result.tilesetSource = AttributeText(*tileset, "source");
    }
    return result;
}

TiledTileset ReadTsxTileset(std::string_view text) {
    const std::unique_ptr<XmlDocument> parsed = Parse(text);
    const XmlNode* root = parsed->document.first_node("tileset");
    if (!root) {
        throw TiledError("the file holds no <tileset>");
    }
    return TilesetFrom(*root);
}
