// tiled_import_test.cpp -- Tiled maps in every format and encoding, and what is refused and how
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/level/level_text.h"
#include "tools/tiled/tiled_import.h"

namespace {

// Only the test that reads stored maps uses this prefix; the others write their maps into a
// ScratchDir under relative names.
const std::string kFixtures = std::string(MURVO_TEST_DATA_DIR) + "/tiled/";

// A row of the grid is 32 cells wide whatever the size of the imported map, so cell (5, 2) is at 5
// + 2 * 32 = 69. Nothing checks the range: x and y have to be 0 to 31.
uint8_t Cell(const LevelImage& level, int x, int y) {
    return level.grid[static_cast<size_t>(x + y * 32)];
}

// A 3 x 3 JSON map: walls around one floor tile, a start on it; `layers` and `extra` vary it.
std::string JsonMap(const std::string& objects, const std::string& extra = "",
                    const std::string& data = "[1,1,1, 1,0,1, 1,1,1]") {
    // The pieces are pasted as raw JSON with nothing put between them. `extra` therefore has to
    // end with its own comma, and `data` may be more than an array: `"AAAA","compression":"lzma"`
    // fills the data value and adds a second key to the layer. The one 0 in the default data is
    // cell (1, 1).
    return R"({"orientation":"orthogonal","width":3,"height":3,"tilewidth":32,"tileheight":32,)" +
           extra + R"("tilesets":[{"firstgid":1,"name":"t","tiles":[]}],"layers":[)"
           R"({"type":"tilelayer","name":"ground","width":3,"height":3,"data":)" +
           data + R"(},{"type":"objectgroup","name":"things","objects":[)" + objects + "]}]}";
}

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // `from` has to occur in `text`. If it doesn't, find() gives npos and replace() throws
    // std::out_of_range, so a case whose pattern no longer matches the map builder's text stops
    // with an exception instead of testing an unchanged map.
    return text.replace(text.find(from), from.size(), to);
}

// At 32 px a tile, (48, 48) is the middle of cell (1, 1), which is floor in both JsonMap's default
// data and CorridorMap. It has no facing property, for which the importer gives angle 0.
const std::string kStart = R"({"id":1,"type":"start","x":48,"y":48,"point":true})";

// `properties` is the inside of the JSON array: objects separated by commas, without brackets. An
// empty string gives an empty array, which the case of the missing texture relies on. The fixed
// name is why messages about these objects end their number with ('lamp').
std::string Sprite(int id, const std::string& properties) {
    return R"({"id":)" + std::to_string(id) +
           R"(,"name":"lamp","type":"sprite","x":48,"y":48,"point":true,"properties":[)" +
           properties + "]}";
}

// A 5 x 3 corridor: floor, a door tile (code 5, locked gold by its tile's property), floor, and an
// open door tile (code 6); the objects and map properties vary it.
std::string CorridorMap(const std::string& objects, const std::string& mapProperties = "") {
    // Gids are firstgid plus tile id, so with firstgid 1 the middle row 1,0,2,0,3 reads: wall,
    // floor at (1, 1), tile 1 with code 5 at (2, 1), floor at (3, 1), tile 2 with code 6 at (4,
    // 1). `objects` follows the start directly and has to begin with a comma when it isn't empty;
    // `mapProperties` stands alone in its array and must not.
    return R"({"orientation":"orthogonal","width":5,"height":3,"tilewidth":32,"tileheight":32,"properties":[)" +
           mapProperties + R"(],"tilesets":[{"firstgid":1,"name":"t","tiles":[)"
           R"({"id":1,"properties":[{"name":"code","type":"int","value":5},{"name":"lock","type":"string","value":"gold"}]},)"
           R"({"id":2,"properties":[{"name":"code","type":"int","value":6}]}]}],"layers":[)"
           R"({"type":"tilelayer","name":"ground","width":5,"height":3,"data":[1,1,1,1,1, 1,0,2,0,3, 1,1,1,1,1]},)"
           R"({"type":"objectgroup","name":"things","objects":[)" + kStart + objects + "]}]}";
}

}  // namespace

// One level written as text is the reference, and each map file has to import to the same
// serialized bytes. The byte comparison covers the whole level but can't tell which part differs,
// or whether the reference itself is right; the checks by cell and field after it do that with
// values that don't come from the reference.
TEST(TiledImportTest, EveryFormatAndEncodingGivesTheSameLevel) {
    LevelImage expected;
    TextError textError;
    // An assertion, because a reference that failed to parse would make each later comparison
    // meaningless.
    ASSERT_TRUE(ParseLevelText(ReadWholeFile(kFixtures + "room.txt"), expected, textError))
        << textError.message;
    const std::string expectedBytes = LevelFileBytes(expected);
    const char* const kFiles[] = {
        "room-xml.tmx",      "room-csv.tmx",      "room-base64.tmx",   "room-zlib.tmx",
        "room-gzip.tmx",     "room-zstd.tmx",     "room-external.tmx", "room-infinite.tmx",
        "room-csv.tmj",      "room-base64.tmj",   "room-zlib.tmj",     "room-gzip.tmj",
        "room-zstd.tmj",     "room-external.tmj", "room-infinite.tmj",
        // Templates, tile classes, tile objects, enums and a class property with its defaults.
        "room-modern.tmx",   "room-modern.tmj",
    };
    for (const char* file : kFiles) {
        LevelImage level;
        std::string error;
        ASSERT_TRUE(ImportTiledFile(kFixtures + file, level, error)) << error;
        EXPECT_EQ(LevelFileBytes(level), expectedBytes) << file;
        // The picture's landmarks, read off the map by hand.
        EXPECT_EQ(Cell(level, 5, 2), 5) << file;    // door tile (code property 5)
        EXPECT_EQ(Cell(level, 8, 3), 16) << file;   // pillar
        EXPECT_EQ(Cell(level, 2, 6), 3) << file;    // tile of the second tileset
        EXPECT_EQ(Cell(level, 1, 8), 1) << file;    // flipped tile without a code: a wall
        EXPECT_EQ(Cell(level, 1, 1), 0) << file;    // no tile: floor
        EXPECT_EQ(Cell(level, 12, 0), 1) << file;   // beyond the 12 x 10 map: wall
        EXPECT_EQ(Cell(level, 0, 10), 1) << file;
        EXPECT_EQ(level.header.startCellX, 2) << file;
        EXPECT_EQ(level.header.startCellY, 2) << file;
        // 128 is also the angle that a start with the facing 'south' imports as.
        EXPECT_EQ(level.header.startAngle, 128) << file;
        // The braces hand EXPECT_EQ, which takes its arguments by reference, a uint32_t copy
        // instead of the field itself. The top byte is clear because a colour is stored without
        // its alpha, which is also why '#ff000000' is refused as 0 in the table of refusals.
        EXPECT_EQ(uint32_t{level.header.ceilingColor}, 0x00102030u) << file;
        // This has to stop the test on failure, since the lines below index the sprites up to 2.
        ASSERT_EQ(level.sprites.size(), 3u) << file;
        // Point (104, 56) px at 16 px a tile: 6.5 x 3.5 cells, 416 x 224 world units.
        EXPECT_EQ(level.sprites[0].x, 416) << file;
        EXPECT_EQ(level.sprites[0].y, 224) << file;
        // A tile object stands on its bottom-left corner (128, 96): centre (136, 88) px.
        EXPECT_EQ(level.sprites[1].x, 544) << file;
        // With y growing downwards, the centre is half a tile right of the corner and half a tile
        // above it: 128 + 8 = 136 and 96 - 8 = 88. Then 136 / 16 = 8.5 cells, times 64 is 544, and
        // 88 / 16 = 5.5 cells gives 352.
        EXPECT_EQ(level.sprites[1].y, 352) << file;
        // Scales are stored as 16.16 fixed point: 98304 / 65536 = 1.5.
        EXPECT_EQ(level.sprites[1].scale, 98304) << file;
        EXPECT_EQ(level.sprites[2].texture, 19u) << file;
    }
}

// Each row is a map with one fault and the start of the message it has to give. Messages go from
// the outside in, such as layer, object, property, so that a mapper can find the spot in the
// editor. The order of the importer's checks matters too: a row is useful only while its own fault
// is the first one met.
TEST(TiledImportTest, RefusalsNameTheLayerObjectAndProperty) {
    std::string manySprites = kStart;
    // The ids run from 10 to 42. The first 32 sprites fit, so the refusal has to name the 33rd,
    // which is object 10 + 32 = 42.
    for (int i = 0; i < 33; ++i) {
        manySprites += "," + Sprite(10 + i, R"({"name":"texture","type":"int","value":1})");
    }
    // Object positions in the rows are pixels at 32 a tile: (70, 40) is cell (2, 1), the door, and
    // (100, 40) is cell (3, 1), floor. The infinite map is 37 rows tall because its chunks cover
    // rows -16 to 20, and 20 - (-16) + 1 = 37; its stated 1 x 1 size plays no part.
    const struct {
        const char* name;
        // Some rows put a number in the map that the message spells differently: the scale 1e9
        // comes back as '1000000000.0', so the message quotes the value as parsed and not the text
        // of the file.
        std::string map;
        // This is the message after the file name, and it may stop early: a row can leave out the
        // list of choices or the limits that end a message. The bytes \xc3\xa9 are the UTF-8 form
        // of the é in the map's name, quoted unchanged.
        std::string error;
    } cases[] = {
        {"isometric", R"({"orientation":"isometric","width":3,"height":3,"tilewidth":32,"tileheight":16})",
         "map: orientation 'isometric' is not supported; only orthogonal maps can be imported"},
        {"too wide", R"({"orientation":"orthogonal","width":40,"height":20,"tilewidth":32,"tileheight":32})",
         "map: 40 x 20 tiles is larger than the level's 32 x 32"},
        {"infinite too tall",
         R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,"infinite":true,)"
         R"("layers":[{"type":"tilelayer","name":"far","chunks":[{"x":0,"y":-16,"width":2,"height":1,"data":[1,1]},)"
         R"({"x":0,"y":20,"width":2,"height":1,"data":[1,1]}]}]})",
         "map: 2 x 37 tiles is larger than the level's 32 x 32"},
        {"no start", JsonMap(""), "map: no object of class 'start'"},
        {"two starts", JsonMap(kStart + "," + R"({"id":7,"class":"start","x":40,"y":40})"),
         "layer 'things', object 7: a second object of class 'start'"},
        {"start in a wall", JsonMap(R"({"id":2,"name":"p","type":"start","x":10,"y":10})"),
         "layer 'things', object 2 ('p'): the start cell (0, 0) holds code 1"},
        {"facing", JsonMap(R"({"id":1,"type":"start","x":48,"y":48,"properties":[{"name":"facing","type":"string","value":"up"}]})"),
         "layer 'things', object 1, property 'facing': 'up' is neither"},
        {"sprite without texture", JsonMap(kStart + "," + Sprite(3, "")),
         "layer 'things', object 3 ('lamp'), property 'texture': missing"},
        {"sprite texture", JsonMap(kStart + "," + Sprite(3, R"({"name":"texture","type":"string","value":"wood"})")),
         "layer 'things', object 3 ('lamp'), property 'texture': 'wood' is not a whole number"},
        {"sprite scale", JsonMap(kStart + "," + Sprite(3, R"({"name":"texture","type":"int","value":1},{"name":"scale","type":"float","value":1e9})")),
         "layer 'things', object 3 ('lamp'), property 'scale': '1000000000.0' is not a number"},
        {"33 sprites", JsonMap(manySprites), "layer 'things', object 42 ('lamp'): more than 32 sprites"},
        {"gid of no tileset", Replaced(JsonMap(kStart, "", "[1,1,1, 1,0,1, 1,1,0]"), R"("firstgid":1)", R"("firstgid":2)"),
         "layer 'ground', tile at (0, 0): gid 1 belongs to no tileset"},
        {"code out of range",
         Replaced(JsonMap(kStart), R"("tiles":[])", R"("tiles":[{"id":0,"properties":[{"name":"code","type":"int","value":300}]}])"),
         "tileset 't', tile 0, property 'code': '300' is not a cell code 0-255"},
        {"colour", JsonMap(kStart, R"("properties":[{"name":"ceiling","type":"color","value":"blue"}],)"),
         "map property 'ceiling': 'blue' is not a colour"},
        {"black", JsonMap(kStart, R"("properties":[{"name":"floor","type":"color","value":"#ff000000"}],)"),
         "map property 'floor': black (0) cannot be stored"},
        {"short data", JsonMap(kStart, "", "[1,1,1]"), "layer 'ground': the data holds 3 of the 9 tiles"},
        {"text gid", JsonMap(kStart, "", R"([1,"1",1, 1,0,1, 1,1,1])"), "layer 'ground': tile 2 is a string, not a gid"},
        {"negative gid", JsonMap(kStart, "", "[1,-1,1, 1,0,1, 1,1,1]"), "layer 'ground': tile 2 is -1, not a gid"},
        {"list gid", JsonMap(kStart, "", "[1,[[1]],1, 1,0,1, 1,1,1]"), "layer 'ground': tile 2 is a list, not a gid"},
        {"layer size", Replaced(JsonMap(kStart), R"("name":"ground","width":3)", R"("name":"ground","width":2)"),
         "layer 'ground': the layer is 2 x 3 tiles, the map 3 x 3"},
        {"bad base64", JsonMap(kStart, R"("x":0,)", R"("AAA*")"),
         "layer 'ground': the base64 data holds the character '*'"},
        {"broken zlib", JsonMap(kStart, "", R"("AAAAAA==","compression":"zlib")"),
         "layer 'ground': the zlib data is broken or cut short"},
        {"broken zstd", JsonMap(kStart, "", R"("AAAAAA==","compression":"zstd")"),
         "layer 'ground': the zstd data is broken or cut short"},
        {"unknown compression", JsonMap(kStart, "", R"("AAAA","compression":"lzma")"),
         "layer 'ground': unknown compression 'lzma'"},
        {"bad JSON", "{\"orientation\":\n  \"orthogonal\",,}", "line 2, column 16: not valid JSON"},
        {"number beyond any JSON number", R"({"orientation":"orthogonal","width":1e400})",
         "not valid JSON: a number is too large to read"},
        {"missing tileset", Replaced(JsonMap(kStart), R"("name":"t","tiles":[])", R"("source":"gone.tsj")"),
         "tileset ./gone.tsj: no such file"},        {"exit on a door", CorridorMap(R"(,{"id":2,"type":"exit","x":70,"y":40,"point":true})"),
         "layer 'things', object 2: the exit cell (2, 1) holds code 5; an exit must be floor"},
        {"exit outside", CorridorMap(R"(,{"id":2,"type":"exit","x":-70,"y":40,"point":true})"),
         "layer 'things', object 2: the exit is outside the 32 x 32 level"},
        {"lock on floor", CorridorMap(R"(,{"id":2,"x":100,"y":40,"point":true,"properties":[{"name":"lock","type":"string","value":"gold"}]})"),
         "layer 'things', object 2: the lock cell (3, 1) holds code 0; a lock must be on a door"},
        {"lock colour", CorridorMap(R"(,{"id":2,"x":140,"y":40,"point":true,"properties":[{"name":"lock","type":"string","value":"red"}]})"),
         "layer 'things', object 2, property 'lock': 'red' is not gold or silver"},
        {"lock on a wall tile", Replaced(CorridorMap(""), R"("value":5},{"name":"lock")", R"("value":3},{"name":"lock")"),
         "tileset 't', tile 1, property 'lock': the tile's code 3 is no door"},
        {"key colour", CorridorMap(R"(,{"id":3,"type":"sprite","x":40,"y":40,"properties":[{"name":"texture","type":"int","value":2},{"name":"key","type":"string","value":"brass"}]})"),
         "layer 'things', object 3, property 'key': 'brass' is not gold or silver"},
        {"name", CorridorMap("", R"({"name":"name","type":"string","value":"Café"})"),
         "map property 'name': 'Caf\xc3\xa9' is not up to 31 printable ASCII characters"},
        {"par", CorridorMap("", R"({"name":"par","type":"int","value":0})"),
         "map property 'par': '0' is not a whole number of seconds 1-65535"},
        {"next", CorridorMap("", R"({"name":"next","type":"file","value":"../map2.dat"})"),
         "map property 'next': '../map2.dat' is not a plain file name in the assets folder"},
        {"sound name", CorridorMap("", R"({"name":"sound boom","type":"string","value":"sine 1 1 1 0 1"})"),
         "map property 'sound boom': a sound is footstep, bump,"},
        {"sound numbers", CorridorMap("", R"({"name":"sound bump","type":"string","value":"sine 1 1 1001 0 1"})"),
         "map property 'sound bump': length '1001' is not a whole number 1-1000"},
        {"sound with more", CorridorMap("", R"({"name":"sound bump","type":"string","value":"sine 1 1 1 0 1 9"})"),
         "map property 'sound bump': unexpected '9'"},
    };
    // One directory serves the whole table, with each row overwriting the same map.tmj.
    ScratchDir dir;
    for (const auto& c : cases) {
        WriteWholeFile("map.tmj", c.map);
        // The level and the message are new for each row, so a message left by the row before
        // can't satisfy the check.
        LevelImage level;
        std::string error;
        // The path is given with "./" on purpose: messages repeat it as the caller wrote it, and a
        // tileset named in the map is reported with the map's folder in front, as in ./gone.tsj.
        ASSERT_FALSE(ImportTiledFile("./map.tmj", level, error)) << c.name;
        // rfind with position 0 can match only at the very start, so this tests for a prefix; an
        // expected text found further along gives npos and fails.
        EXPECT_EQ(error.rfind("./map.tmj: " + c.error, 0), 0u) << c.name << ": " << error;
    }
}

// The corridor has a gold lock from its tile's property, and the objects add an exit, an item, a
// key and a second lock. Goals are stored apart from the grid and the sprites: marks are indexed
// by cell, kinds by the sprite's place in the level.
TEST(TiledImportTest, ExitsItemsKeysLocksAndTheMapsNameParAndNextAreGoals) {
    ScratchDir dir;
    // The exit is a rectangle from (96, 32) to (128, 64), which is exactly cell (3, 1). The lock
    // object at (144, 48) is in cell (4, 1), whose tile has door code 6 but no lock of its own. A
    // lock may thus come from the tile or from an object lying on the door.
    WriteWholeFile("map.tmj", CorridorMap(
        R"(,{"id":2,"type":"exit","x":96,"y":32,"width":32,"height":32},)"
        R"({"id":3,"type":"sprite","x":40,"y":40,"point":true,"properties":[{"name":"texture","type":"int","value":2},{"name":"item","type":"bool","value":true}]},)"
        R"({"id":4,"type":"sprite","x":44,"y":40,"point":true,"properties":[{"name":"texture","type":"int","value":2},{"name":"key","type":"string","value":"silver"}]},)"
        R"({"id":5,"type":"sprite","x":50,"y":40,"point":true,"properties":[{"name":"texture","type":"int","value":2},{"name":"item","type":"bool","value":false}]},)"
        R"({"id":6,"type":"door","x":144,"y":48,"point":true,"properties":[{"name":"lock","type":"string","value":"silver"}]})",
        R"({"name":"name","type":"string","value":"Hall"},{"name":"par","type":"int","value":40},)"
        R"({"name":"next","type":"file","value":"map2.dat"})"));
    LevelImage level;
    std::string error;
    ASSERT_TRUE(ImportTiledFile("./map.tmj", level, error)) << error;
    // STREQ compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(level.goals.name, "Hall");
    EXPECT_EQ(level.goals.parSeconds, 40);
    EXPECT_STREQ(level.goals.next, "map2.dat");
    // Marks use the grid's layout, so 3 + 32 is cell (3, 1): one full row of 32 and three more.
    EXPECT_EQ(level.goals.cellMarks[3 + 32], kMarkExit);
    EXPECT_EQ(level.goals.cellMarks[2 + 32], kMarkGoldLock);
    EXPECT_EQ(level.goals.cellMarks[4 + 32], kMarkSilverLock);
    // The exit and the lock object must not count as sprites, and the kinds are indexed below.
    ASSERT_EQ(level.sprites.size(), 3u);
    // Kinds follow the order of the sprite objects in the layer: ids 3, 4 and 5 become 0, 1 and 2.
    // The last has an item property set to false and has to stay scenery, so it's the value that
    // counts and not the presence of the property.
    EXPECT_EQ(level.goals.spriteKinds[0], kSpriteItem);
    EXPECT_EQ(level.goals.spriteKinds[1], kSpriteSilverKey);
    EXPECT_EQ(level.goals.spriteKinds[2], kSpriteScenery);
    EXPECT_TRUE(UsesGoals(level));
}

// A property called "sound" plus a sound's name replaces that sound. Its text is a wave name and
// five numbers, of which the first is the start frequency and the last the volume.
TEST(TiledImportTest, SoundPropertiesAreTheLevelsOwnSounds) {
    ScratchDir dir;
    // The two spaces after 'noise' have to act as one separator; read as an empty value, they
    // would shift the numbers and startHz would not be 260.
    WriteWholeFile("map.tmj", CorridorMap("",
        R"({"name":"sound door-open","type":"string","value":"noise  260 520 600 120 50"},)"
        R"({"name":"sound music","type":"string","value":"triangle 110 110 1000 500 20"})"));
    LevelImage level;
    std::string error;
    ASSERT_TRUE(ImportTiledFile("./map.tmj", level, error)) << error;
    // 'door-open' is slot 2.
    EXPECT_EQ(level.sounds.slots[2].startHz, 260);
    EXPECT_EQ(level.sounds.slots[2].volume, 50);
    // The wave name is stored as a number, and 'triangle' is 2.
    EXPECT_EQ(level.sounds.slots[kLevelMusicSlot].wave, 2);
    EXPECT_TRUE(UsesSounds(level));
}

TEST(TiledImportTest, XmlErrorsNameTheLineAndColumn) {
    ScratchDir dir;
    WriteWholeFile("map.tmx", "<map orientation=\"orthogonal\">\n  <layer name=\"a\">\n</map>\n");
    LevelImage level;
    std::string error;
    ASSERT_FALSE(ImportTiledFile("map.tmx", level, error));
    EXPECT_EQ(error, "map.tmx: line 3, column 3: Start-end tags mismatch");
    // The same level and error are used again, so the importer has to replace the old message;
    // text appended to it would fail the exact comparison. The data holds only base64 characters,
    // which lets it pass that step and fail in the gzip one.
    WriteWholeFile("map.tmx",
              R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">)"
              R"(<layer name="walls" width="2" height="1"><data encoding="base64" compression="gzip">)"
              R"(AAAA</data></layer></map>)");
    ASSERT_FALSE(ImportTiledFile("map.tmx", level, error));
    EXPECT_EQ(error, "map.tmx: layer 'walls': the gzip data is broken or cut short");
    // The file exists but is empty, and the message speaks of its ending: the kind of map is
    // decided by the name.
    WriteWholeFile("map.txt", "");
    ASSERT_FALSE(ImportTiledFile("map.txt", level, error));
    EXPECT_EQ(error, "map.txt: not a Tiled map (.tmx, .tmj or .json)");
}

// Columns count from 1, and each row pins the place as well as the words. The last row is well
// formed: it has to get through the XML checks and fail later on a missing attribute, which shows
// that tags inside a comment or a quoted value aren't counted.
TEST(TiledImportTest, BrokenXmlIsRefusedInOwnWordsAtItsLineAndColumn) {
    std::string deep = "<map>\n";
    for (int i = 0; i < 300; ++i) {
        deep += "<group>";
    }
    const struct {
        const char* name;
        std::string map;
        std::string error;
    } cases[] = {
        {"cut short", "<map width=\"2\">\n  <layer>", "line 2, column 10: the file ends inside an element"},
        {"cut short before its last line break", "<map broken\r\n\n",
         "line 1, column 12: the file ends inside an element"},
        {"unquoted attribute", "<map width=2/>", "line 1, column 12: an attribute value is not quoted"},
        {"no element name", "<map>\n< /map>", "line 2, column 2: a tag has no element name"},
        {"bad character reference", "<map name=\"&#xZZ;\"/>", "line 1, column 15: a character reference does not end with ';'"},
        {"nested deeper than the parser goes", deep, "line 2, column 1786: elements nested more than 256 deep"},
        {"markup inside comments and values does not nest", "<map a=\"<b>\"><!-- <c> --></map>",
         "map: attribute 'width' is missing"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        WriteWholeFile("map.tmx", c.map);
        LevelImage level;
        std::string error;
        ASSERT_FALSE(ImportTiledFile("map.tmx", level, error)) << c.name;
        // Equality, not a prefix, so the table has to give these messages in full.
        EXPECT_EQ(error, "map.tmx: " + c.error) << c.name;
    }
}

// A tile needs no code property to be usable: a non-zero gid without one becomes wall code 1, and
// gid 0 becomes floor.
TEST(TiledImportTest, AnyMapWithoutCodesIsAMazeOfWallCodeOne) {
    ScratchDir dir;
    // Gid 7 is tile 6, for which the tileset has no entry. The last value is 2147483648 + 7, the
    // same tile with its top flip bit set, and has to give the same wall.
    WriteWholeFile("maze.json", JsonMap(kStart, "", "[7,7,7, 7,0,7, 7,7,2147483655]"));
    LevelImage level;
    std::string error;
    ASSERT_TRUE(ImportTiledFile("maze.json", level, error)) << error;
    // The fourth column lies outside the 3-wide map and checks that cells beyond it are filled
    // with wall.
    const uint8_t expected[3][4] = {{1, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Cell(level, x, y), expected[y][x]) << x << "," << y;
        }
    }
    EXPECT_EQ(level.header.startCellX, 1);
    EXPECT_EQ(level.header.startAngle, 0);
}

namespace {

// An infinite JSON map of one chunk `width` tiles wide and 3 tall at (0, 0): walls around a row
// of floor, the start at cell (1, 1).
std::string InfiniteMap(int width) {
    // `width` has to be at least 3, or the start's cell (1, 1) would be a wall.
    std::string data;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < width; ++column) {
            // The outer rows and the first and last columns are walls, leaving floor in row 1 from
            // column 1 to width - 2.
            const bool wall = row != 1 || column == 0 || column == width - 1;
            data += std::string(data.empty() ? "" : ",") + (wall ? "1" : "0");
        }
    }
    // The stated size of 1 x 1 is deliberately useless: the importer has to take an infinite map's
    // size from its chunks.
    return R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,"infinite":true,)"
           R"("tilesets":[{"firstgid":1,"name":"t","tiles":[]}],"layers":[)"
           R"({"type":"tilelayer","name":"far","chunks":[{"x":0,"y":0,"width":)" +
           std::to_string(width) + R"(,"height":3,"data":[)" + data + "]}]},"
           R"({"type":"objectgroup","name":"things","objects":[)" + kStart + "]}]}";
}

}  // namespace

// The limit of 32 is inclusive, and both sides of it are tried.
TEST(TiledImportTest, ChunksOfThirtyTwoTilesAreTakenAndThirtyThreeRefused) {
    ScratchDir dir;
    WriteWholeFile("map.tmj", InfiniteMap(32));
    LevelImage level;
    std::string error;
    ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << error;
    // Column 30 is the last floor cell of a chunk 32 wide, so the row was read almost to its end;
    // cells nobody filled would be wall.
    EXPECT_EQ(Cell(level, 30, 1), 0);
    EXPECT_EQ(Cell(level, 31, 1), 1);
    WriteWholeFile("map.tmj", InfiniteMap(33));
    ASSERT_FALSE(ImportTiledFile("map.tmj", level, error));
    // The chunk itself is refused, with its own position and size, and not the map as a whole as
    // in the case of chunks lying far apart.
    EXPECT_EQ(error, "map.tmj: layer 'far', chunk at (0, 0): 33 x 3 tiles is larger than the level's 32 x 32");
}

// The map has no start either, so the message also shows that the layer's data is checked before
// the objects are missed.
TEST(TiledImportTest, ACsvLayerWithMoreValuesThanTilesIsRefused) {
    ScratchDir dir;
    WriteWholeFile("map.tmx",
                   R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">)"
                   R"(<layer name="walls" width="2" height="1"><data encoding="csv">1,0,1</data></layer></map>)");
    LevelImage level;
    std::string error;
    ASSERT_FALSE(ImportTiledFile("map.tmx", level, error));
    EXPECT_EQ(error, "map.tmx: layer 'walls': the data holds more than the 2 tiles of the layer");
}

// A CSV value is quoted as it stands in the file, where JSON data names the tile's place. In
// "1,,1" there are also too many values for two tiles, but the empty one is reported. 4294967296
// is 2 to the 32nd, one more than a 32-bit gid can hold.
TEST(TiledImportTest, ABadCsvValueIsNamedByItsText) {
    const struct {
        const char* data;
        const char* error;
    } cases[] = {
        {"1,x7", "CSV value 'x7' is not a number"},
        {"1,-1", "CSV value '-1' is not a number"},
        {"1,4294967296", "CSV value '4294967296' is larger than a gid"},
        {"1,,1", "CSV value '' is not a number"},
        {"1 2", "CSV value '2' after '1' has no comma before it"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        WriteWholeFile("map.tmx",
                       std::string(R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">)"
                                   R"(<layer name="walls" width="2" height="1"><data encoding="csv">)") +
                           c.data + "</data></layer></map>");
        LevelImage level;
        std::string error;
        ASSERT_FALSE(ImportTiledFile("map.tmx", level, error)) << c.data;
        EXPECT_EQ(error, std::string("map.tmx: layer 'walls': ") + c.error) << c.data;
    }
}

// Pixels become world units (64 a tile) rounded to the nearest, also for tiles of 24 pixels, which
// do not divide 64, and left of or above the map.
TEST(TiledImportTest, ObjectPositionsRoundToTheNearestWorldUnit) {
    // The values rule out other roundings. 13 * 64 / 24 = 34.67 would be cut to 34. For -7, -18.67
    // would be cut to -18, and for -5, -13.33 would go down to -14 by flooring.
    const struct {
        // The coordinate is text because it's pasted into the JSON.
        const char* x;
        int32_t units;
    } cases[] = {
        {"13", 35},   // 34.67
        {"12", 32},   // exactly half a tile
        {"10", 27},   // 26.67
        {"-5", -13},  // -13.33
        {"-7", -19},  // -18.67
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string lamp = std::string(R"({"id":2,"type":"sprite","x":)") + c.x +
                                 R"(,"y":60,"point":true,"properties":[{"name":"texture","type":"int","value":1}]})";
        // kStart doesn't work here: at 24 px a tile, (48, 48) is cell (2, 2), a wall. 36 / 24 =
        // 1.5 puts this start in the middle of (1, 1).
        const std::string start = R"({"id":1,"type":"start","x":36,"y":36,"point":true})";
        WriteWholeFile("map.tmj", Replaced(JsonMap(start + "," + lamp), R"("tilewidth":32,"tileheight":32)",
                                           R"("tilewidth":24,"tileheight":24)"));
        LevelImage level;
        std::string error;
        // Negative positions import too: a sprite may stand outside the map, while an exit outside
        // the level is refused.
        ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << c.x << ": " << error;
        ASSERT_EQ(level.sprites.size(), 1u);
        EXPECT_EQ(level.sprites[0].x, c.units) << c.x;
        // 60 * 64 / 24 is exactly 160, so y stays the same in every row.
        EXPECT_EQ(level.sprites[0].y, 160) << c.x;
    }
}

// Bit 28 (a hexagonal map's 120-degree rotation) is a flag like the three flip bits: gid
// 0x10000001 is tile 0 of the tileset, whose code is 16.
TEST(TiledImportTest, TheFourFlagBitsOfAGidAreNotPartOfTheTile) {
    ScratchDir dir;
    // Code 16 differs from the default wall code 1, so a flagged gid that lost its tile can't pass
    // by chance.
    const std::string code16 = R"("tiles":[{"id":0,"properties":[{"name":"code","type":"int","value":16}]}])";
    // In hex these are 0x10000001, 0x20000001, 0x40000001, 0x80000001 and, with the four flags
    // together, 0xF0000001.
    for (const char* gid : {"268435457", "536870913", "1073741825", "2147483649", "4026531841"}) {
        WriteWholeFile("map.tmj",
                       Replaced(JsonMap(kStart, "", std::string("[1,1,1, 1,0,1, 1,1,") + gid + "]"),
                                R"("tiles":[])", code16));
        LevelImage level;
        std::string error;
        ASSERT_TRUE(ImportTiledFile("map.tmj", level, error)) << gid << ": " << error;
        EXPECT_EQ(Cell(level, 2, 2), 16) << gid;
        // The corner with the plain gid 1 has to agree with the flagged one.
        EXPECT_EQ(Cell(level, 0, 0), 16) << gid;
    }
}

// A tileset's path is taken from the map's folder, not from the working directory. The message for
// a wrong file gives its path but none of its content, since a map could point at a file that has
// nothing to do with Tiled.
TEST(TiledImportTest, TilesetsMayLiveInAnyFolderButAFileThatIsNoTilesetIsRefusedUnquoted) {
    ScratchDir dir;
    std::filesystem::create_directories("maps");
    std::filesystem::create_directories("tilesets");
    const std::string tileset =
        R"({"name":"t","tilewidth":32,"tileheight":32,"type":"tileset","tiles":[]})";
    WriteWholeFile("tilesets/t.tsj", tileset);
    // Only the name and tiles are swapped for the source, so firstgid stays in the map; the
    // tileset file has none.
    WriteWholeFile("maps/map.tmj",
                   Replaced(JsonMap(kStart), R"("name":"t","tiles":[])", R"("source":"../tilesets/t.tsj")"));
    LevelImage level;
    std::string error;
    EXPECT_TRUE(ImportTiledFile("maps/map.tmj", level, error)) << error;

    // Each text fails differently: no tile size, the type of a map, and a list where an object is
    // due. The word SECRET would show up in a message that quoted the file.
    const std::string notTilesets[] = {
        R"({"name":"SECRET","tiles":"SECRET"})",
        R"({"name":"SECRET","tilewidth":32,"tileheight":32,"type":"map","tiles":"SECRET"})",
        R"(["SECRET"])",
    };
    for (const std::string& text : notTilesets) {
        WriteWholeFile("tilesets/t.tsj", text);
        EXPECT_FALSE(ImportTiledFile("maps/map.tmj", level, error)) << text;
        // The two paths are joined without being shortened, hence "maps/../tilesets".
        EXPECT_EQ(error, "maps/map.tmj: tileset maps/../tilesets/t.tsj: not a Tiled tileset") << text;
    }
}
