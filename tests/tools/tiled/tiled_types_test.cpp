// tiled_types_test.cpp -- what Tiled's users add to a map: templates, tile classes, tile objects,
// the project's enums and classes, and the one line for what a level cannot hold
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/tiled/tiled_import.h"

namespace {

// The unnamed namespace keeps these helpers local to this file, so their names may be used with
// other parameters elsewhere in the program.
const std::string kFixtures = std::string(MURVO_TEST_DATA_DIR) + "/tiled/";

// A 3 x 3 JSON map, walls around one floor tile, with `objects` and `tilesets` as given.
std::string JsonMap(const std::string& objects, const std::string& tilesets =
                                                    R"({"firstgid":1,"name":"t","tiles":[]})") {
    // `tilesets` is pasted inside the array, so it can hold several tilesets separated by commas.
    // The data uses just gids 0 and 1, which leaves higher gids free for tile objects.
    return R"({"orientation":"orthogonal","width":3,"height":3,"tilewidth":32,"tileheight":32,)"
           R"("tilesets":[)" + tilesets + R"(],"layers":[)"
           R"({"type":"tilelayer","name":"ground","width":3,"height":3,"data":[1,1,1,1,0,1,1,1,1]},)"
           R"({"type":"objectgroup","name":"things","objects":[)" + objects + "]}]}";
}

// Objects after it need a comma in front, which the callers add.
const std::string kStart = R"({"id":1,"type":"start","x":48,"y":48,"point":true})";

// A part of a line is enough, so that a listed path may have folders before the file name.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

}  // namespace

// An image layer doesn't stop the import: the map is taken and the loss is told in one warning.
// The notes also list the files read besides the map, which depend on its format except for the
// project file.
TEST(TiledTypesTest, ModernMapTellsWhatItLeavesOutAndWhichFilesItRead) {
    for (const char* file : {"room-modern.tmx", "room-modern.tmj"}) {
        LevelImage level;
        std::string error;
        // Notes are optional; the other tests leave the argument out.
        TiledImportNotes notes;
        ASSERT_TRUE(ImportTiledFile(kFixtures + file, level, error, &notes)) << error;
        // Exactly one warning: a second would mean that something the level can hold was reported
        // as lost. It also guards the index below.
        ASSERT_EQ(notes.warnings.size(), 1u) << file;
        EXPECT_EQ(notes.warnings[0],
                  "layer 'backdrop': an image layer, which a level cannot hold; it is left out");
        const bool xml = std::string(file).ends_with(".tmx");
        // The XML map refers to .tsx and .tx files and the JSON map to .tsj and .tj ones, while
        // both share one project.
        for (const char* read : {xml ? "walls.tsx" : "walls.tsj", xml ? "things.tsx" : "things.tsj",
                                 xml ? "start.tx" : "start.tj", "room.tiled-project"}) {
            EXPECT_TRUE(Contains(notes.sourcesRead, read)) << file << ": " << read;
        }
    }
}

// A sprite's values can come from four places. The rows show the order: the object's own property
// comes before the class default from the project, and an own texture comes before the tile's
// code. The sprite class itself may sit on the object or on its tile, under 'type' or 'class'.
TEST(TiledTypesTest, ClassesTemplatesAndPropertyTypesGiveTheSprite) {
    // Gid 2 with firstgid 1 is tile 1, the one with the code. For enums, value 1 of ["12","13"]
    // reads as the name '13' and so as texture 13, while 'barrel' is no number and gives its
    // place, counted from 0, which is 2. In the nested row the scale is found two classes down,
    // through look and then size.
    const struct {
        const char* name;
        std::string objects;
        // Empty means JsonMap's default tileset, which has no tile entries.
        std::string tilesets;
        // Empty means that no project file is written.
        std::string project;
        uint32_t texture;
        // 16.16 fixed point, so 2 * 65536 is double size. 0 is what a sprite gets when nothing
        // gives it a scale.
        int32_t scale;
    } cases[] = {
        {"a tile's 'class' makes its tile object a sprite, its code the texture",
         R"({"id":2,"gid":2,"x":32,"y":64,"width":32,"height":32})",
         R"({"firstgid":1,"name":"t","tiles":[{"id":1,"class":"sprite","properties":)"
         R"([{"name":"code","type":"int","value":11}]}]})",
         "", 11, 0},
        {"the object's own texture wins over the tile's code",
         R"({"id":2,"gid":2,"x":32,"y":64,"width":32,"height":32,"properties":)"
         R"([{"name":"texture","type":"int","value":4}]})",
         R"({"firstgid":1,"name":"t","tiles":[{"id":1,"type":"sprite","properties":)"
         R"([{"name":"code","type":"int","value":11}]}]})",
         "", 4, 0},
        {"an object's class from the project gives its defaults",
         R"({"id":2,"type":"sprite","x":48,"y":48,"point":true})", "",
         R"({"propertyTypes":[{"id":1,"name":"sprite","type":"class","members":[)"
         R"({"name":"texture","type":"int","value":7},{"name":"scale","type":"float","value":2}]}]})",
         7, 2 * 65536},
        {"the object's property wins over its class's default",
         R"({"id":2,"type":"sprite","x":48,"y":48,"point":true,"properties":)"
         R"([{"name":"texture","type":"int","value":3}]})", "",
         R"({"propertyTypes":[{"id":1,"name":"sprite","type":"class","members":[)"
         R"({"name":"texture","type":"int","value":7}]}]})",
         3, 0},
        {"an enum stored as its place reads as its name, a number here",
         R"({"id":2,"type":"sprite","x":48,"y":48,"point":true,"properties":)"
         R"([{"name":"texture","type":"int","propertytype":"Slot","value":1}]})", "",
         R"({"propertyTypes":[{"id":1,"name":"Slot","type":"enum","storageType":"int",)"
         R"("values":["12","13"]}]})",
         13, 0},
        {"a tile object's tile class gives the class's defaults",
         R"({"id":2,"gid":2,"x":32,"y":64,"width":32,"height":32})",
         R"({"firstgid":1,"name":"t","tiles":[{"id":1,"type":"sprite","properties":)"
         R"([{"name":"code","type":"int","value":11}]}]})",
         R"({"propertyTypes":[{"id":1,"name":"sprite","type":"class","members":[)"
         R"({"name":"scale","type":"float","value":2}]}]})",
         11, 2 * 65536},
        {"a class member of a class member gives its defaults too",
         R"({"id":2,"type":"sprite","x":48,"y":48,"point":true})", "",
         R"({"propertyTypes":[{"id":1,"name":"sprite","type":"class","members":[)"
         R"({"name":"texture","type":"int","value":7},)"
         R"({"name":"look","type":"class","propertyType":"Look","value":{}}]},)"
         R"({"id":2,"name":"Look","type":"class","members":[)"
         R"({"name":"size","type":"class","propertyType":"Size","value":{}}]},)"
         R"({"id":3,"name":"Size","type":"class","members":[{"name":"scale","type":"float","value":2}]}]})",
         7, 2 * 65536},
        {"an enum given by a name that is no number reads as the name's place",
         R"({"id":2,"type":"sprite","x":48,"y":48,"point":true,"properties":)"
         R"([{"name":"texture","type":"string","propertytype":"Art","value":"barrel"}]})", "",
         R"({"propertyTypes":[{"id":1,"name":"Art","type":"enum","storageType":"string",)"
         R"("values":["lamp","crate","barrel"]}]})",
         2, 0},
    };
    for (const auto& c : cases) {
        // A new directory for each row, because a project file left by an earlier row would lend
        // its defaults to the next one.
        ScratchDir dir;
        WriteWholeFile("map.tmj", c.tilesets.empty() ? JsonMap(kStart + "," + c.objects)
                                                     : JsonMap(kStart + "," + c.objects, c.tilesets));
        // The map doesn't mention the project; the importer has to find it in the map's folder by
        // its ending.
        if (!c.project.empty()) {
            WriteWholeFile("game.tiled-project", c.project);
        }
        LevelImage level;
        std::string error;
        ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << c.name << ": " << error;
        // The start must not be counted as a sprite, and the lines below need element 0.
        ASSERT_EQ(level.sprites.size(), 1u) << c.name;
        EXPECT_EQ(level.sprites[0].texture, c.texture) << c.name;
        EXPECT_EQ(level.sprites[0].scale, c.scale) << c.name;
    }
}

// Tiled places a tile object by its bottom-left corner, so the middle is x + width / 2 and y -
// height / 2. Taking y as the top edge would give 96 + 16 = 112 px, or 224 units, instead of 160.
TEST(TiledTypesTest, TileObjectsStandAtTheMiddleOfTheirFootprint) {
    ScratchDir dir;
    // A 32 x 32 tile object whose bottom-left corner is at (32, 96): it covers (32..64, 64..96).
    WriteWholeFile("map.tmj",
                   JsonMap(kStart + R"(,{"id":2,"gid":2,"x":32,"y":96,"width":32,"height":32})",
                           R"({"firstgid":1,"name":"t","tiles":[{"id":1,"type":"sprite",)"
                           R"("properties":[{"name":"code","type":"int","value":1}]}]})"));
    LevelImage level;
    std::string error;
    ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << error;
    ASSERT_EQ(level.sprites.size(), 1u);
    EXPECT_EQ(level.sprites[0].x, 96);   // 48 px: 1.5 cells
    EXPECT_EQ(level.sprites[0].y, 160);  // 80 px: 2.5 cells
}

// The object under test is the start itself, so a facing that came through the template can be
// read from the level's header. A template may be in the other format than its map. Its faults
// name the template file, but a bad value it supplies is reported at the object that uses it.
TEST(TiledTypesTest, TemplatesGiveWhatTheObjectLeavesOutAndTheirFaultsNameThem) {
    const struct {
        const char* name;
        std::string object;
        // The row with the missing template writes a file of another name, so that the one the
        // object asks for doesn't exist.
        std::string templateFile;
        // In the row of many lines the value holds a real line break, and the message has to show
        // it as a backslash and an n, which keeps the message on one line.
        std::string templateText;
        std::string result;  // "south" (the facing imported), or the start of the error
    } cases[] = {
        {"the object's property overrides the template's",
         R"({"id":1,"template":"start.tj","x":48,"y":48,"properties":)"
         R"([{"name":"facing","type":"string","value":"south"}]})",
         "start.tj",
         R"({"type":"template","object":{"type":"start","point":true,"properties":)"
         R"([{"name":"facing","type":"string","value":"north"}]}})",
         "south"},
        {"an XML template of a JSON map",
         R"({"id":1,"template":"start.tx","x":48,"y":48})", "start.tx",
         R"(<template><object type="start"><properties><property name="facing" value="south"/>)"
         R"(</properties><point/></object></template>)",
         "south"},
        {"a property of many lines in an XML template keeps them",
         R"({"id":1,"template":"start.tx","x":48,"y":48})", "start.tx",
         "<template><object type=\"start\"><properties><property name=\"facing\">south\nwest"
         "</property></properties><point/></object></template>",
         "map.tmj: layer 'things', object 1, property 'facing': 'south\\nwest' is neither"},
        {"a missing template", R"({"id":1,"template":"gone.tj","x":48,"y":48})", "other.tj", "{}",
         "map.tmj: template ./gone.tj: "},
        {"a file that is no template", R"({"id":1,"template":"start.tj","x":48,"y":48})",
         "start.tj", R"({"type":"map"})", "map.tmj: template ./start.tj: not a Tiled object template"},
        {"a template's tileset the map does not have",
         R"({"id":1,"template":"start.tj","x":48,"y":48})", "start.tj",
         R"({"type":"template","tileset":{"firstgid":1,"source":"other.tsj"},)"
         R"("object":{"type":"start","gid":1,"width":32,"height":32}})",
         "map.tmj: template ./start.tj: its tileset other.tsj is not one of the map's"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // kStart is left out because a second start would be refused.
        WriteWholeFile("map.tmj", JsonMap(c.object));
        WriteWholeFile(c.templateFile, c.templateText);
        LevelImage level;
        std::string error;
        // Stored first, since success is right for some rows and wrong for others.
        const bool imported = ImportTiledFile("./map.tmj", level, error);
        // "south" can't be mistaken for an error, as the expected errors begin with the map's
        // name.
        if (c.result == "south") {
            ASSERT_TRUE(imported) << c.name << ": " << error;
            EXPECT_EQ(level.header.startAngle, 128) << c.name;
        } else {
            ASSERT_FALSE(imported) << c.name;
            // The table leaves out the "./" that the caller's path has, and it's added here. rfind
            // at position 0 makes this a prefix test.
            EXPECT_EQ(error.rfind("./" + c.result, 0), 0u) << c.name << ": " << error;
        }
    }
}

// Size, tile and class are each taken from the object first and from the template only when
// missing. The results are chosen so that the wrong source gives another number or no sprite at
// all.
TEST(TiledTypesTest, TemplatesGiveTheSpriteOnlyWhatTheObjectLeavesOut) {
    // Tile 1 of the map's second tileset (gid 6), an external one, has code 11; tiles 1 and 2 of
    // the first (gids 2 and 3) have codes 12 and 13.
    const std::string tilesets =
        R"({"firstgid":1,"name":"t","tiles":[{"id":1,"properties":[{"name":"code","type":"int","value":12}]},)"
        R"({"id":2,"properties":[{"name":"code","type":"int","value":13}]}]},{"firstgid":5,"source":"art.tsj"})";
    // One JSON member without a comma, pasted last into an object or a template's object. Rows
    // that test tiles leave it out, because it would win over the tile's code.
    const std::string texture = R"("properties":[{"name":"texture","type":"int","value":7}])";
    // A rectangle at x 32 that is 32 wide has its middle at 48 px, which is 96 units; 64 wide
    // gives 64 px and 128 units. The template's gid 2 counts from its own firstgid 1, so it's tile
    // 1 of art.tsj, which is gid 5 + 1 = 6 in the map, with code 11. Taken as a gid of the map it
    // would be tile 1 of 't', with code 12.
    const struct {
        const char* name;
        std::string object;
        std::string templateText;
        int32_t x;  // world units
        uint32_t texture;
    } cases[] = {
        {"the object's own size wins over the template's",
         R"({"id":2,"template":"thing.tj","x":32,"y":32,"width":32,"height":32})",
         R"({"type":"template","object":{"type":"sprite","width":64,"height":64,)" + texture + "}}",
         96, 7},
        {"the template's size when the object has none", R"({"id":2,"template":"thing.tj","x":32,"y":32})",
         R"({"type":"template","object":{"type":"sprite","width":64,"height":64,)" + texture + "}}",
         128, 7},
        {"a rectangle that says it is no point", R"({"id":2,"template":"thing.tj","x":32,"y":32,"point":false})",
         R"({"type":"template","object":{"type":"sprite","width":32,"height":32,)" + texture + "}}",
         96, 7},
        {"the object's own tile wins over the template's",
         R"({"id":2,"template":"thing.tj","gid":2,"x":32,"y":64})",
         R"({"type":"template","object":{"type":"sprite","gid":3,"width":32,"height":32}})", 96, 12},
        {"a template's tile counts in the map's copy of its tileset",
         R"({"id":2,"template":"thing.tj","x":32,"y":64})",
         R"({"type":"template","tileset":{"firstgid":1,"source":"art.tsj"},)"
         R"("object":{"type":"sprite","gid":2,"width":32,"height":32}})",
         96, 11},
        {"Tiled 1.9's 'class' on the object wins over the template's type",
         R"({"id":2,"template":"thing.tj","class":"sprite","x":48,"y":48,)" + texture + "}",
         R"({"type":"template","object":{"type":"lamp","point":true}})", 96, 7},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        WriteWholeFile("map.tmj", JsonMap(kStart + "," + c.object, tilesets));
        // Written for each row, since the map always refers to it, whether or not the object uses
        // its tiles.
        WriteWholeFile("art.tsj", R"({"name":"art","tilewidth":32,"tileheight":32,"tiles":[{"id":1,)"
                                  R"("properties":[{"name":"code","type":"int","value":11}]}]})");
        WriteWholeFile("thing.tj", c.templateText);
        LevelImage level;
        std::string error;
        ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << c.name << ": " << error;
        // In the row with the class 'lamp' in the template, a template that won would leave no
        // sprite here.
        ASSERT_EQ(level.sprites.size(), 1u) << c.name;
        EXPECT_EQ(level.sprites[0].x, c.x) << c.name;
        EXPECT_EQ(level.sprites[0].texture, c.texture) << c.name;
    }
}
