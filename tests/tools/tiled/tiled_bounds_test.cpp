// tiled_bounds_test.cpp -- hostile Tiled maps are refused by a bound, never by a crash or a flood of memory
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/tiled/tiled_import.h"

namespace {

// Builds Tiled maps as text, in JSON and XML, imports them and checks that those past a bound are
// refused with a short message naming it, while those within it are read. JsonMap and XmlMap put a
// start object into every map, and Repeated multiplies a fragment up to the wanted count. Import
// writes the text and turns the outcome into one string, either "imported" or the error, which the
// tests compare or search. Each test creates its ScratchDir before writing, because the files have
// relative names and some maps need a tileset, template or project beside them.
std::string Repeated(const std::string& text, size_t count, const std::string& separator = "") {
    std::string result;
    result.reserve((text.size() + separator.size()) * count);
    for (size_t i = 0; i < count; ++i) {
        // The separator goes before every copy but the first, so three copies of 0 with a comma
        // give 0,0,0 and no trailing comma, which JSON forbids.
        result += (i == 0 ? "" : separator) + text;
    }
    return result;
}

// With 16-pixel tiles, 24 / 16 is 1.5, the middle of column 1 and row 1. This object counts
// towards the object bound in every map.
const std::string kJsonStart = R"({"type":"start","x":24,"y":24,"point":true})";
const std::string kXmlStart = R"(<object type="start" x="24" y="24"><point/></object>)";

// A 32 x 32 JSON map of the given layers (after one object layer holding the start) and tilesets.
std::string JsonMap(const std::string& layers, const std::string& tilesets = "",
                    bool infinite = false) {
    // `layers` and `tilesets` are comma-separated items without brackets; the comma after the
    // first layer is added only when more follow. A later test searches for the exact text of the
    // tilesets key to insert map properties before it, so its spelling matters.
    return R"({"orientation":"orthogonal","width":32,"height":32,"tilewidth":16,"tileheight":16,)"
           R"("infinite":)" + std::string(infinite ? "true" : "false") + R"(,"tilesets":[)" +
           tilesets + R"(],"layers":[{"type":"objectgroup","name":"o","objects":[)" + kJsonStart +
           "]}" + (layers.empty() ? "" : ",") + layers + "]}";
}

// `content` lands directly inside the map element, so its outermost elements are already at depth
// 2.
std::string XmlMap(const std::string& content, bool infinite = false) {
    return R"(<map orientation="orthogonal" width="32" height="32" tilewidth="16" tileheight="16" )"
           R"(infinite=")" + std::string(infinite ? "1" : "0") + R"("><objectgroup name="o">)" +
           kXmlStart + "</objectgroup>" + content + "</map>";
}

std::string Import(const std::string& file, const std::string& text) {
    WriteWholeFile(file, text);
    LevelImage level;
    std::string error;
    return ImportTiledFile(file, level, error) ? "imported" : error;
}

// In the table of maps that must be read, `refusal` holds "imported" and is compared whole instead
// of searched for.
struct BoundCase {
    const char* what;
    std::string file;
    std::string text;
    std::string refusal;  // the part of the message that names the bound
};

}  // namespace

TEST(TiledBoundsTest, MapsBeyondWhatALevelCanUseAreRefusedByName) {
    // These 4096 empty objects and the start object make 4097, one past the bound.
    const std::string objectLayer = R"({"type":"objectgroup","name":"more","objects":[)" +
                                    Repeated("{}", 4096, ",") + "]}";
    // 1024 cells fill the 32 x 32 map exactly, so the layer's data is complete and only the number
    // of layers is at fault.
    const std::string tileLayer =
        R"({"type":"tilelayer","name":"t","data":[)" + Repeated("0", 1024, ",") + "]}";
    const std::string chunkLayer = R"({"type":"tilelayer","name":"t","chunks":[)" +
                                   Repeated(R"({"x":0,"y":0,"width":1,"height":1,"data":[0]})",
                                            4097, ",") + "]}";
    // A reader that recursed once per bracket without a bound would need 70,000 nested calls here.
    const std::string deepValue = Repeated("[", 70000) + "1" + Repeated("]", 70000);
    const std::string xmlLayer = R"(<layer name="t"><data encoding="csv">)" +
                                 Repeated("0", 1024, ",") + "</data></layer>";
    // Apart from the very deep value, the inputs go only just past their bounds, so a check that
    // is off by one or more shows up. The chunk cases pass true for `infinite`, since Tiled stores
    // chunks in infinite maps.
    const BoundCase kCases[] = {
        {"a property value nested 70,000 deep", "deep.tmj",
         JsonMap(R"({"type":"objectgroup","name":"p","objects":[{"properties":[{"name":"p","value":)" +
                 deepValue + "}]}]}"),
         "values nested more than 256 deep"},
        {"a million and one values", "values.tmj",
         JsonMap(R"({"type":"x","v":[)" + Repeated("0", 1000001, ",") + "]}"),
         "more than 1000000 values"},
        {"4097 JSON objects", "objects.tmj", JsonMap(objectLayer), "map: more than 4096 objects"},
        {"257 JSON tile layers", "layers.tmj", JsonMap(Repeated(tileLayer, 257, ",")),
         "map: more than 256 tile layers"},
        {"4097 JSON chunks", "chunks.tmj", JsonMap(chunkLayer, "", true), "map: more than 4096 chunks"},
        {"257 JSON tilesets", "tilesets.tmj",
         JsonMap("", Repeated(R"({"firstgid":1,"name":"t"})", 257, ",")),
         "map: more than 256 tilesets"},
        {"4097 XML objects", "objects.tmx",
         XmlMap(R"(<objectgroup name="more">)" + Repeated("<object/>", 4096) + "</objectgroup>"),
         "map: more than 4096 objects"},
        {"257 XML tile layers", "layers.tmx", XmlMap(Repeated(xmlLayer, 257)),
         "map: more than 256 tile layers"},
        {"4097 XML chunks", "chunks.tmx",
         XmlMap(R"(<layer name="t"><data encoding="csv">)" +
                    Repeated(R"(<chunk x="0" y="0" width="1" height="1">0</chunk>)", 4097) +
                    "</data></layer>",
                true),
         "map: more than 4096 chunks"},
        {"257 XML tilesets", "tilesets.tmx", XmlMap(Repeated(R"(<tileset firstgid="1"/>)", 257)),
         "map: more than 256 tilesets"},
        {"XML elements nested 257 deep", "deep.tmx",
         XmlMap(Repeated("<g>", 257) + Repeated("</g>", 257)), "elements nested more than 256 deep"},
        {"500,001 XML elements", "elements.tmx", XmlMap(Repeated("<a/>", 500001)),
         "more than 500000 elements"},
        {"a million and one XML attributes", "attributes.tmx",
         XmlMap("<a " + Repeated("b=''", 1000001, " ") + "/>"), "more than 1000000 attributes"},
    };
    ScratchDir dir;
    for (const BoundCase& c : kCases) {
        const std::string message = Import(c.file, c.text);
        EXPECT_NE(message.find(c.refusal), std::string::npos) << c.what << ": " << message;
        // A short message shows that the huge input is not echoed back in the error.
        EXPECT_LT(message.size(), 200u) << c.what;
    }
}

TEST(TiledBoundsTest, MapsAtTheBoundsAreRead) {
    // Comments, CDATA and quoted '>' or '/' do not confuse the count of nested elements.
    const std::string nested = Repeated("<g>", 250) + "<!-- <g><g> --><![CDATA[<g>]]>" +
                               R"(<g a=">" b='/>'></g>)" + Repeated("</g>", 250);
    // 4095 empty objects and the start object make exactly 4096. The nested elements reach 252:
    // the map, 250 outer elements and the one with the quoted characters.
    const BoundCase kCases[] = {
        {"4096 objects", "objects.tmj",
         JsonMap(R"({"type":"objectgroup","name":"more","objects":[)" + Repeated("{}", 4095, ",") +
                 "]}"),
         "imported"},
        {"256 XML tilesets", "tilesets.tmx", XmlMap(Repeated(R"(<tileset firstgid="1"/>)", 256)),
         "imported"},
        {"XML elements nested 252 deep", "deep.tmx", XmlMap(nested), "imported"},
    };
    ScratchDir dir;
    for (const BoundCase& c : kCases) {
        EXPECT_EQ(Import(c.file, c.text), c.refusal) << c.what;
    }
}

// A copy of the 100,000-byte name for each of the layer's 4001 objects would take about 400 MB.
// With the start object the map has 4002 objects, which stays under the bound of 4096, so the
// error comes from an object and has to name its layer.
TEST(TiledBoundsTest, ALongLayerNameIsCutInMessagesAndNotCopiedPerObject) {
    const std::string name(100000, 'n');
    const std::string map = JsonMap(R"({"type":"objectgroup","name":")" + name + R"(","objects":[)" +
                                    Repeated(R"({"type":"x"})", 4000, ",") +
                                    R"(,{"type":"start","facing":"up"}]})");
    ScratchDir dir;
    const std::string message = Import("long.tmj", map);
    // The failure output is trimmed too, in case the name was not cut.
    EXPECT_NE(message.find("layer 'nnnnnnnnnn"), std::string::npos) << message.substr(0, 200);
    EXPECT_NE(message.find("...', object 0"), std::string::npos) << message.substr(0, 200);
    EXPECT_LT(message.size(), 300u);
}

TEST(TiledBoundsTest, ExternalTilesetsTogetherAreReadWithinOneInputsSize) {
    ScratchDir dir;
    // The padding alone is 1 MiB, so each file is slightly larger than that. The bound is 16 MiB,
    // and one file named 17 times must count 17 times to pass it. Fifteen references stay below;
    // sixteen would already be slightly over.
    WriteWholeFile("big.tsj", R"({"name":"big","tilewidth":8,"tileheight":8,"padding":")" +
                                  std::string(1024 * 1024, 'x') + R"("})");
    const std::string map = JsonMap("", Repeated(R"({"firstgid":1,"source":"big.tsj"})", 17, ","));
    EXPECT_NE(Import("many.tmj", map).find("the map's tilesets together are larger than 16777216 bytes"),
              std::string::npos);
    const std::string few = JsonMap("", Repeated(R"({"firstgid":1,"source":"big.tsj"})", 15, ","));
    EXPECT_EQ(Import("few.tmj", few), "imported");
}

TEST(TiledBoundsTest, ListAndObjectPropertyValuesAreNamedNotSerialised) {
    ScratchDir dir;
    // The first cell is 1, which with firstgid 1 is tile id 0, the tile given the `code` property
    // below. The inserted comma joins it to 1023 zeros, making the 1024 cells of the map.
    const std::string withCode = R"({"type":"tilelayer","name":"t","data":[1)" +
                                 Repeated("0", 1023, ",").insert(0, ",") + "]}";
    // std::pair deduces const char* for both members, so literals of different lengths still give
    // one type for the list.
    for (const auto& [value, shown] : {std::pair{"[1]", "'(a list)'"}, {R"({"a":1})", "'(an object)'"}}) {
        const std::string map =
            JsonMap(withCode, std::string(R"({"firstgid":1,"name":"t","tiles":[{"id":0,"properties":)") +
                                  R"([{"name":"code","value":)" + value + "}]}]}");
        const std::string message = Import("code.tmj", map);
        EXPECT_NE(message.find("property 'code': " + std::string(shown)), std::string::npos) << message;
    }
}

namespace {

// A project of classes C0 ... C`depth`, each with `width` members of the next class (the last
// with whole numbers), and a map with one object of class C0.
std::string NestedClassesImport(int width, int depth) {
    std::string classes;
    for (int level = 0; level <= depth; ++level) {
        std::string members;
        for (int i = 0; i < width; ++i) {
            // The std::string in the middle turns the additions into joins of text. For width 2
            // and depth 1, C0 has two members of class C1, and C1 has two whole numbers, giving 4
            // numbers in all.
            members += (i == 0 ? "" : ",") + std::string(R"({"name":"m)") + std::to_string(i) +
                       (level < depth ? R"(","type":"class","propertyType":"C)" +
                                            std::to_string(level + 1) + R"(","value":{}})"
                                      : std::string(R"(","type":"int","value":0})"));
        }
        classes += (level == 0 ? "" : ",") + std::string(R"({"name":"C)") + std::to_string(level) +
                   R"(","type":"class","members":[)" + members + "]}";
    }
    // The map never mentions this project, yet class C0 is defined only here, so the importer has
    // to find it beside the map.
    WriteWholeFile("game.tiled-project", R"({"propertyTypes":[)" + classes + "]}");
    return Import("map.tmj", JsonMap(R"({"type":"objectgroup","name":"c","objects":[)"
                                     R"({"id":9,"type":"C0","x":40,"y":40}]})"));
}

// A map of `objects` objects made from one template of `properties` properties of `valueBytes`
// bytes each.
std::string TemplateImport(size_t objects, size_t properties, size_t valueBytes) {
    std::string list;
    for (size_t i = 0; i < properties; ++i) {
        list += R"(<property name="p)" + std::to_string(i) + R"(" value=")" +
                std::string(valueBytes, 'v') + R"("/>)";
    }
    WriteWholeFile("thing.tx", R"(<template><object type="x"><properties>)" + list +
                                   "</properties></object></template>");
    // The objects hold nothing but the template's name, so the map text stays small however many
    // properties the template multiplies out to. A JSON map is paired with an XML template here.
    return Import("map.tmj", JsonMap(R"({"type":"objectgroup","name":"t","objects":[)" +
                                     Repeated(R"({"template":"thing.tx"})", objects, ",") + "]}"));
}

}  // namespace

TEST(TiledBoundsTest, ClassesThatExpandFarBeyondALevelAreRefusedByTheirName) {
    // The innermost numbers alone come to width to the power depth + 1. That is 8^8 = 16777216,
    // 4^13 = 67108864 and 300^2 = 90000 for the refused classes, against 8^4 = 4096, 2^11 = 2048
    // and 1 for the imported ones. The last shows that depth by itself is no reason to refuse.
    const struct {
        int width;
        int depth;
        std::string result;
    } kCases[] = {
        {8, 7, "class 'C0' expands to more than 65536 properties"},
        {4, 12, "class 'C0' expands to more than 65536 properties"},
        {300, 1, "class 'C0' expands to more than 65536 properties"},
        {8, 3, "imported"},
        {2, 10, "imported"},
        {1, 15, "imported"},
    };
    for (const auto& c : kCases) {
        ScratchDir dir;
        const std::string message = NestedClassesImport(c.width, c.depth);
        EXPECT_NE(message.find(c.result), std::string::npos)
            << c.width << " x " << c.depth << ": " << message;
        EXPECT_LT(message.size(), 200u);
    }
}

TEST(TiledBoundsTest, TemplatesGiveNoMorePropertiesThanTheMapsBound) {
    // 4000 x 40 is 160000 properties, over 131072, while 4000 x 30 is 120000 and fits. 40 values
    // of 1 MiB make 41943040 bytes, over 33554432, with only 40 properties. Object counts stay
    // under 4096 so that bound cannot answer first.
    const struct {
        const char* what;
        size_t objects;
        size_t properties;
        size_t valueBytes;
        std::string result;
    } kCases[] = {
        {"many properties on every object", 4000, 40, 1,
         "map: more than 131072 properties with its templates and classes"},
        {"a long property on every object", 40, 1, 1024 * 1024,
         "map: its properties with its templates and classes hold more than 33554432 bytes"},
        {"many properties on one object", 1, 100000, 1, "imported"},
        {"many objects with a few properties", 4000, 30, 1, "imported"},
    };
    for (const auto& c : kCases) {
        ScratchDir dir;
        const std::string message = TemplateImport(c.objects, c.properties, c.valueBytes);
        EXPECT_NE(message.find(c.result), std::string::npos) << c.what << ": " << message;
        EXPECT_LT(message.size(), 200u) << c.what;
    }
}

TEST(TiledBoundsTest, MembersNestedInAPropertysValueGiveNoMoreThanTheMapsBound) {
    // Each level's members go to the level above: 16 levels of 8000 make 16 x 8000 own
    // properties and then, level by level, many times more.
    std::string nested = "1";
    // The members as written, 128000 plus the 15 links named n, would fit under 131072. Passing
    // them upwards gives 8000 x (1 + 2 + ... + 16) = 1088000, so the bound must count the copies.
    // Names carry their level, so members from different levels do not collide. The text itself
    // keeps within the bounds of 1000000 values and 256 levels.
    for (int level = 0; level < 16; ++level) {
        std::string members;
        for (int i = 0; i < 8000; ++i) {
            members += (i == 0 ? "\"l" : ",\"l") + std::to_string(level) + "_" + std::to_string(i) + "\":1";
        }
        nested = "{" + members + (level == 0 ? "" : ",\"n\":" + nested) + "}";
    }
    std::string map = JsonMap("");
    // Inserting before the tilesets key makes these properties of the map itself. If JsonMap
    // spelled that key differently, find would return npos and insert would throw.
    map.insert(map.find(R"("tilesets":[)"),
               R"("properties":[{"name":"p","type":"class","value":)" + nested + "}],");
    ScratchDir dir;
    WriteWholeFile("game.tiled-project", R"({"propertyTypes":[]})");
    const std::string message = Import("map.tmj", map);
    EXPECT_NE(message.find("map: more than 131072 properties with its templates and classes"),
              std::string::npos) << message.substr(0, 200);
}
