// level_text_test.cpp -- the text level format: what it builds, its errors, and dump round trips
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/engine_reset.h"
#include "tools/level/level_image.h"
#include "tools/level/level_numbers.h"
#include "tools/level/level_text.h"
#include "tools/level/level_text_writer.h"
#include "world/map_grid.h"

namespace {

// A text level: the version line, then `body`.
std::string Level(const std::string& body) {
    return "murvo-level 1\n" + body;
}

LevelImage Parsed(const std::string& text) {
    LevelImage level;
    TextError error;
    // EXPECT lets the function return a level even after a failed parse; the message then shows
    // where the text was refused.
    EXPECT_TRUE(ParseLevelText(text, level, error))
        << error.line << ":" << error.column << ": " << error.message;
    return level;
}

uint8_t Cell(const LevelImage& level, int x, int y) {
    // Cells are stored row by row, 32 to a row, so (2, 1) is index 34. Both x and y must lie in
    // 0-31.
    return level.grid[static_cast<size_t>(x + y * 32)];
}

// In this text '#' begins comments and colours, is a legend character and stands for wall in the
// grid, and the parser has to tell these uses apart. The literal is split before "7F" so that the
// hex escape of the wide character does not take in those digits, which are two cells of the grid.
constexpr const char kSmallLevel[] =
    "murvo-level 1\n"
    "# a room\n"
    "\n"
    "start 1 1 south   # facing down the rows\n"
    "ceiling #102030\n"
    "floor #ff000001\n"
    "legend # 1\n"
    "legend o 16\n"
    "legend \xC3\xA9 255\n"  // U+00E9
    "sprite 2.5 1.5 texture 19\n"
    "sprite 100u -7u texture 3 scale 1.5\n"
    "sprite -0.5 2.3 scale 0.75 texture 0\n"
    "grid\n"
    "#####\n"
    "#.+-#  # doors\n"
    "#o\xC3\xA9" "7F\n"
    "  ##\n"
    "end\n";

}  // namespace

TEST(LevelTextTest, SmallLevelBuildsTheFileFieldsAndFillsTheRestWithWall) {
    // No file-version line is given and no goal is used, so the level comes out as version 2.
    const LevelImage level = Parsed(kSmallLevel);
    EXPECT_EQ(std::memcmp(level.header.magic, "MRVO", 4), 0);
    EXPECT_EQ(level.header.version, 2);
    EXPECT_EQ(level.header.width, 32);
    EXPECT_EQ(level.header.startCellX, 1);
    EXPECT_EQ(level.header.startCellY, 1);
    // A full turn has 512 steps counted from east towards south, so south is a quarter turn, 128.
    EXPECT_EQ(level.header.startAngle, 128);
    // The braces make a copy, so EXPECT_EQ binds its reference to a temporary and not to the
    // header's own field.
    EXPECT_EQ(uint32_t{level.header.ceilingColor}, 0x00102030u);
    // With eight digits the top byte is kept as given.
    EXPECT_EQ(uint32_t{level.header.floorColor}, 0xFF000001u);
    // The text rows have at most five cells, so the sixth column shows the wall filled in behind
    // them. '+' and '-' are codes 5 and 6, and digits are read as hex: '7' is 7 and 'F' is 15. 'o'
    // and the wide character take 16 and 255 from their legend lines.
    const uint8_t expectedRows[4][6] = {
        {1, 1, 1, 1, 1, 1}, {1, 0, 5, 6, 1, 1}, {1, 16, 255, 7, 15, 1}, {1, 1, 1, 1, 1, 1}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(Cell(level, x, y), expectedRows[y][x]) << x << "," << y;
        }
    }
    // The last cell of the grid and the first one below the text were given by no row, and both
    // are wall.
    EXPECT_EQ(Cell(level, 31, 31), 1);
    EXPECT_EQ(Cell(level, 0, 4), 1);
    ASSERT_EQ(level.sprites.size(), 3u);
    // A cell is 64 world units: 2.5 * 64 = 160 and 1.5 * 64 = 96.
    EXPECT_EQ(level.sprites[0].x, 160);
    EXPECT_EQ(level.sprites[0].y, 96);
    EXPECT_EQ(level.sprites[0].texture, 19u);
    // A sprite line without a scale stores 0, not 65536, which would be a scale of 1.
    EXPECT_EQ(level.sprites[0].scale, 0);
    // The suffix 'u' gives world units, taken as they are and not multiplied by 64.
    EXPECT_EQ(level.sprites[1].x, 100);
    EXPECT_EQ(level.sprites[1].y, -7);
    // Scales are stored in 65536ths: 1.5 * 65536 = 98304.
    EXPECT_EQ(level.sprites[1].scale, 98304);
    // 2.3 cells are 147.2 world units: the nearest is 147.
    EXPECT_EQ(level.sprites[2].x, -32);
    EXPECT_EQ(level.sprites[2].y, 147);
    // Here scale comes before texture in the text, so the order of the two does not matter.
    EXPECT_EQ(level.sprites[2].scale, 49152);
    const std::string bytes = LevelFileBytes(level);
    ASSERT_EQ(bytes.size(), 38u + 1024u + 3u * 24u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 3);  // sprite count
    // Cell (2, 1), the closed door, lies one row of 32 and two cells past the 38-byte header.
    EXPECT_EQ(static_cast<uint8_t>(bytes[38 + 32 + 2]), 5);
}

// '#' is wall code 1 without a legend line, as it is in most hand-drawn mazes; a legend line
// may still give it another code, and a dump writes code 1 as '1'.
TEST(LevelTextTest, HashIsWallCodeOneInTheDefaultLegend) {
    const LevelImage level = Parsed(Level("start 1 1 east\ngrid\n###\n#.1\n###\nend\n"));
    EXPECT_EQ(Cell(level, 0, 0), 1);
    EXPECT_EQ(Cell(level, 0, 1), 1);
    EXPECT_EQ(Cell(level, 2, 1), 1);
    EXPECT_EQ(Cell(level, 1, 1), 0);
    const LevelImage redefined = Parsed(Level("legend # 9\nstart 1 1 east\ngrid\n###\n#.1\nend\n"));
    // Giving '#' another code leaves '1' as it was: the two characters have separate legend
    // entries.
    EXPECT_EQ(Cell(redefined, 0, 0), 9);
    EXPECT_EQ(Cell(redefined, 2, 1), 1);
    const std::string dumped = FormatLevelText(level);
    EXPECT_NE(dumped.find("\n111111111111"), std::string::npos) << dumped;
    // Floor and wall code 1 are in the default legend, so the dump needs no legend line for this
    // level.
    EXPECT_EQ(dumped.find("legend"), std::string::npos) << dumped;
}

TEST(LevelTextTest, FacingIsACompassWordOrAnAngle) {
    // The eight compass words are 64 steps apart, one eighth of a turn. Plain numbers go up to
    // 511; the error table has 512 refused.
    const struct {
        const char* facing;
        uint16_t angle;
    } cases[] = {
        {"east", 0},       {"southeast", 64}, {"south", 128}, {"southwest", 192},
        {"west", 256},     {"northwest", 320}, {"north", 384}, {"northeast", 448},
        {"0", 0},          {"511", 511},       {"100", 100},
    };
    for (const auto& c : cases) {
        const LevelImage level =
            Parsed(Level("start 1 1 " + std::string(c.facing) + "\ngrid\n111\n1.1\nend\n"));
        EXPECT_EQ(level.header.startAngle, c.angle) << c.facing;
    }
}

TEST(LevelTextTest, ScalesAndFixedPositionsAreExact) {
    // In file version 1 a position is stored as world units * 65536, so 32767u is the highest
    // whole unit that fits and -32768u the lowest. The long decimals are exact: 0.0000152587890625
    // is 1 / 65536, the smallest step, and 32767.9999847412109375 is INT32_MAX / 65536.
    const LevelImage level = Parsed(Level(
        "file-version 1\nstart 1 1 east\n"
        "sprite -3u 32767u texture 1 scale 0.0000152587890625\n"
        "sprite -32768u 0.5 texture 1 scale -32768\n"
        "sprite 1 1 texture 1 scale 32767.9999847412109375\n"
        "grid\n111\n1.1\nend\n"));
    ASSERT_EQ(level.sprites.size(), 3u);
    EXPECT_EQ(level.header.version, 1);
    EXPECT_EQ(level.sprites[0].x, -3 * 65536);
    EXPECT_EQ(level.sprites[0].y, 32767 * 65536);
    EXPECT_EQ(level.sprites[0].scale, 1);
    EXPECT_EQ(level.sprites[1].x, INT32_MIN);
    // Half a cell is 32 world units, which version 1 then stores times 65536.
    EXPECT_EQ(level.sprites[1].y, 32 * 65536);
    EXPECT_EQ(level.sprites[1].scale, INT32_MIN);
    EXPECT_EQ(level.sprites[2].scale, INT32_MAX);
}

// Positions in cells are rounded to the nearest world unit (64 per cell), halves away from zero.
TEST(LevelTextTest, CellFractionsRoundToTheNearestUnit) {
    // 5.0078125 * 64 is exactly 320.5 and goes up to 321, while 5.0078 * 64 = 320.4992 stays at
    // 320. On the negative side -0.01 * 64 = -0.64 becomes -1, not 0.
    const struct {
        const char* cells;
        int32_t units;
    } cases[] = {
        {"5.01", 321},  {"5.0078125", 321}, {"5.0078", 320}, {"0.99", 63}, {"2.3", 147},
        {"-0.01", -1}, {"-5.01", -321},     {"0.5", 32},     {"1", 64},
    };
    for (const auto& c : cases) {
        const LevelImage level =
            Parsed(Level("start 1 1 east\nsprite " + std::string(c.cells) + " 1 texture 1\ngrid\n111\n1.1\nend\n"));
        // ASSERT, because the next line reads the first sprite and must not run on an empty list.
        ASSERT_EQ(level.sprites.size(), 1u) << c.cells;
        EXPECT_EQ(level.sprites[0].x, c.units) << c.cells;
    }
}

// Code points U+D7FF and U+E000 around the surrogates are characters like any other.
TEST(LevelTextTest, CharactersNextToTheSurrogatesAreLegendCharacters) {
    // The surrogates are U+D800 to U+DFFF. U+D7FF shares its first byte, ED, with them, so a check
    // that refused that byte alone would fail here.
    const LevelImage level = Parsed(Level("legend \xED\x9F\xBF 16\nlegend \xEE\x80\x80 17\nstart 1 1 east\n"
                                          "grid\n\xED\x9F\xBF\xEE\x80\x80\n1.\nend\n"));
    EXPECT_EQ(Cell(level, 0, 0), 16);
    // Three bytes make one cell, so the second character lands in column 1.
    EXPECT_EQ(Cell(level, 1, 0), 17);
}

TEST(LevelTextTest, ErrorsNameTheLineAndColumn) {
    const struct {
        const char* name;
        std::string text;
        // Lines count from 1 and include the version line. An error found after reading still
        // points at its cause: a start cell that turns out to be a wall is reported at the 'start'
        // line, though the grid comes later. Where a required line is absent altogether, the place
        // is 1:1.
        int line;
        // Columns count characters, not bytes: in the legend line with one wide character the code
        // begins at column 10, though it is the 11th byte. A missing word is reported just past
        // the end of the line: "start 1 1" has nine characters, so the facing is missed at column
        // 10.
        int column;
        // A part of the message is enough, since the loop searches for it; an entry thus holds
        // just what tells the error apart.
        const char* message;
    } cases[] = {
        {"empty", "", 1, 1, "empty level"},
        {"no version line", "start 1 1 east\n", 1, 1, "the first line must be 'murvo-level 1'"},
        {"other version", "murvo-level 2\n", 1, 13, "format version '2' is not supported"},
        {"unknown keyword", Level("colour #123456\n"), 2, 1, "unknown keyword 'colour'"},
        {"no start", Level("grid\n1.1\nend\n"), 1, 1, "no 'start X Y FACING' line"},
        {"no grid", Level("start 1 1 east\n"), 1, 1, "no 'grid'"},
        {"start twice", Level("start 1 1 east\nstart 1 1 east\n"), 3, 1, "'start' is given twice"},
        {"start column", Level("start 32 1 east\n"), 2, 7, "start column '32' is not a whole number 0-31"},
        {"start row", Level("start 1 -1 east\n"), 2, 9, "start row '-1'"},
        {"facing", Level("start 1 1 up\n"), 2, 11, "facing 'up' is neither"},
        {"angle 512", Level("start 1 1 512\n"), 2, 11, "facing '512'"},
        {"missing facing", Level("start 1 1\n"), 2, 10, "missing facing"},
        {"extra word", Level("start 1 1 east west\n"), 2, 16, "unexpected 'west'"},
        {"start in a wall", Level("start 0 0 east\ngrid\n1.\nend\n"), 2, 1,
         "the start cell (0, 0) holds code 1, a wall or closed door"},
        {"start in a wall, x and y apart", Level("start 2 0 east\ngrid\n..1\nend\n"), 2, 1,
         "the start cell (2, 0) holds code 1"},
        {"start on a closed door", Level("start 1 0 east\ngrid\n1+\nend\n"), 2, 1,
         "holds code 5"},
        {"start outside the rows given", Level("start 5 5 east\ngrid\n1.\nend\n"), 2, 1,
         "holds code 1"},
        {"colour", Level("ceiling 123456\n"), 2, 9, "colour '123456' is not #RRGGBB"},
        {"colour digits", Level("floor #12345G\n"), 2, 7, "is not #RRGGBB"},
        {"black", Level("floor #000000\n"), 2, 7, "use #000001 for black"},
        {"legend of two characters", Level("legend ab 3\n"), 2, 8, "must be one character"},
        {"legend code", Level("legend x 256\n"), 2, 10, "cell code '256' is not a whole number 0-255"},
        {"legend twice", Level("legend x 3\nlegend x 4\n"), 3, 8, "defined twice"},
        {"sprite position", Level("sprite 1.5.5 2 texture 1\n"), 2, 8, "sprite x '1.5.5'"},
        {"sprite fractional units", Level("sprite 1 2.5u texture 1\n"), 2, 10, "sprite y '2.5u'"},
        {"sprite too far", Level("sprite 2147483648u 0 texture 1\n"), 2, 8, "sprite x"},
        {"sprite without texture", Level("sprite 1 1\n"), 2, 1, "sprite has no 'texture N'"},
        {"sprite texture", Level("sprite 1 1 texture -1\n"), 2, 20, "texture '-1'"},
        {"sprite scale", Level("sprite 1 1 texture 1 scale big\n"), 2, 28, "scale 'big'"},
        {"sprite scale range", Level("sprite 1 1 texture 1 scale 32768\n"), 2, 28, "scale '32768'"},
        {"sprite word twice", Level("sprite 1 1 texture 1 texture 2\n"), 2, 22, "unexpected 'texture'"},
        {"sprite value missing", Level("sprite 1 1 texture\n"), 2, 19, "missing value of 'texture'"},
        {"fixed position range", Level("file-version 1\nstart 1 1 east\nsprite 512 0 texture 1\n"
                                       "grid\n111\n1.1\nend\n"), 4, 8, "file version 1 holds positions"},
        {"file version", Level("file-version 3\n"), 2, 14, "file version '3' is not 1 or 2"},
        {"exit column", Level("exit 32 1\n"), 2, 6, "exit column '32' is not a whole number 0-31"},
        {"exit row missing", Level("exit 3\n"), 2, 7, "missing exit row"},
        {"exit in a wall", Level("start 1 1 east\nexit 0 1\ngrid\n111\n1..\nend\n"), 3, 1,
         "the exit cell (0, 1) holds code 1; an exit must be floor"},
        {"lock on floor", Level("start 1 1 east\nlock 2 1 gold\ngrid\n111\n1..\nend\n"), 3, 1,
         "the lock cell (2, 1) holds code 0; a lock must be on a door"},
        {"lock colour", Level("lock 2 1 red\n"), 2, 10, "lock colour 'red' is not gold or silver"},
        {"lock colour missing", Level("lock 2 1\n"), 2, 9, "missing lock colour"},
        {"exit and lock on one cell", Level("exit 2 1\nlock 2 1 gold\n"), 3, 1,
         "cell (2, 1) already has an exit or a lock (line 2)"},
        {"key colour", Level("sprite 1 1 texture 1 key copper\n"), 2, 26,
         "key colour 'copper' is not gold or silver"},
        {"item twice", Level("sprite 1 1 item texture 1 item\n"), 2, 27, "unexpected 'item'"},
        {"item and key", Level("sprite 1 1 item key gold texture 1\n"), 2, 17, "unexpected 'key'"},
        {"name too long", Level("name " + std::string(32, 'n') + "\n"), 2, 6,
         "level name is longer than 31 characters"},
        {"name character", Level("name Hall\x7F\n"), 2, 10, "not printable ASCII"},
        {"name twice", Level("name A\nname B\n"), 3, 1, "'name' is given twice"},
        {"next in a folder", Level("next levels/two.dat\n"), 2, 6,
         "next level 'levels/two.dat' is not a plain file name"},
        {"next up", Level("next ..\n"), 2, 6, "next level '..' is not a plain file name"},
        {"next with more", Level("next a.dat b.dat\n"), 2, 12, "unexpected 'b.dat'"},
        {"par zero", Level("par 0\n"), 2, 5, "par time '0' is not a whole number of seconds 1-65535"},
        {"par range", Level("par 65536\n"), 2, 5, "par time '65536'"},
        {"sound name", Level("sound boom sine 1 1 1 0 1\n"), 2, 7, "sound 'boom' is not footstep"},
        {"sound wave", Level("sound bump saw 1 1 1 0 1\n"), 2, 12,
         "wave 'saw' is not sine, square, triangle or noise"},
        {"sound pitch", Level("sound bump sine 0 1 1 0 1\n"), 2, 17,
         "start pitch '0' is not a whole number 1-20000"},
        {"sound attack", Level("sound bump sine 1 1 10 11 1\n"), 2, 24,
         "attack '11' is not a whole number 0-10 (up to the length)"},
        {"sound number missing", Level("sound bump sine 1 1 10\n"), 2, 23, "missing attack in ms"},
        {"sound twice", Level("sound bump sine 1 1 1 0 1\nsound bump sine 1 1 1 0 1\n"), 3, 1,
         "sound 'bump' is given twice"},
        {"sound with more", Level("sound bump sine 1 1 1 0 1 2\n"), 2, 27, "unexpected '2'"},
        {"sounds in version 1",
         Level("file-version 1\nstart 1 1 east\nsound bump sine 1 1 1 0 1\ngrid\n111\n1..\nend\n"),
         2, 1, "file version 1 cannot hold sounds"},
        {"goals in version 1", Level("file-version 1\nstart 1 1 east\nexit 2 1\ngrid\n111\n1..\nend\n"),
         2, 1, "file version 1 cannot hold exits"},
        {"unknown grid character", Level("start 1 1 east\ngrid\n111\n1.x\nend\n"), 5, 3,
         "grid character 'x' has no legend entry"},
        {"unknown wide character", Level("start 1 0 east\ngrid\n\xC3\xA9.\xE2\x82\xAC\nend\n"), 4, 1,
         "grid character '\xC3\xA9'"},
        {"unknown character after wide ones",
         Level("legend \xC3\xA9 1\nlegend \xE2\x82\xAC 1\nstart 1 1 east\ngrid\n\xC3\xA9\xE2\x82\xACx\nend\n"), 6, 3,
         "grid character 'x' has no legend entry"},
        {"word after a wide character", Level("legend \xC3\xA9 256\n"), 2, 10, "cell code '256'"},
        {"wide row too long", Level("legend \xC3\xA9 1\ngrid\n" + [] {
             std::string row;
             // 33 characters of two bytes: the message must say 33 cells, not 66, and the column
             // is that of the first cell too many.
             for (int i = 0; i < 33; ++i) row += "\xC3\xA9";
             return row;
         }() + "\nend\n"), 4, 33, "grid row has 33 cells"},
        {"surrogate U+D800", Level("grid\n\xED\xA0\x80\nend\n"), 3, 1, "not valid UTF-8"},
        {"surrogate U+DFFF", Level("grid\n\xED\xBF\xBF\nend\n"), 3, 1, "not valid UTF-8"},
        {"surrogate in a legend", Level("legend \xED\xBF\xBF 1\n"), 2, 8, "must be one character"},
        {"row too long", Level("grid\n" + std::string(33, '1') + "\nend\n"), 3, 33,
         "grid row has 33 cells"},
        {"too many rows", Level("grid\n" + [] {
             std::string rows;
             for (int i = 0; i < 33; ++i) rows += "1\n";
             return rows;
         }() + "end\n"), 35, 1, "more than 32 grid rows"},
        {"blank line in the grid", Level("grid\n111\n\n111\nend\n"), 4, 1, "blank line inside the grid"},
        {"no end", Level("grid\n111\n"), 2, 1, "the grid has no 'end' line"},
        {"words after a row", Level("grid\n111 222\nend\n"), 3, 5, "unexpected '222'"},
        {"bad UTF-8", Level("grid\n1\xC3\nend\n"), 3, 1, "not valid UTF-8"},
        {"end without grid", Level("end\n"), 2, 1, "'end' without 'grid'"},
        {"two grids", Level("grid\n1\nend\ngrid\n"), 5, 1, "'grid' is given twice"},
        {"too many lines", Level(std::string(65536, '\n')), 65537, 1, "more than 65536 lines"},
        // Two words on the version line, then '#' and words of a comment, each 'w ' wide.
        {"too many words", Level("# " + [] {
             std::string words;
             // Words in a comment count towards the limit. The version line has two and '#' is the
             // third, so word 1000001 is the 999998th 'w'. The first 'w' is at column 3 and each
             // next one two further on, which gives 3 + 2 * 999997.
             for (int i = 0; i < 1000000; ++i) words += "w ";
             return words;
         }()), 2, 3 + 2 * 999997, "more than 1000000 words"},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so an error left by the one before cannot pass for this
        // one's.
        LevelImage level;
        TextError error;
        ASSERT_FALSE(ParseLevelText(c.text, level, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
        EXPECT_EQ(error.column, c.column) << c.name << ": " << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
    }
}

TEST(LevelTextTest, ThirtyThreeSpritesAreTooMany) {
    std::string sprites;
    // No start or grid follows: the sprite limit is reported while the lines are read, ahead of
    // the lines still missing.
    for (int i = 0; i < 33; ++i) {
        sprites += "sprite 1 1 texture 1\n";
    }
    LevelImage level;
    TextError error;
    ASSERT_FALSE(ParseLevelText(Level(sprites), level, error));
    EXPECT_EQ(error.line, 34);
    EXPECT_EQ(error.message, "more than 32 sprites");
}

TEST(LevelTextTest, WindowsLineEndsAndAByteOrderMarkAreAccepted) {
    // The mark's three bytes have to be skipped before the first line is compared with
    // 'murvo-level 1'.
    const LevelImage level =
        Parsed("\xEF\xBB\xBFmurvo-level 1\r\nstart 1 1 west\r\ngrid\r\n111\r\n1.1\r\nend\r\n");
    // 'west' is the last word on its line, so the carriage return must not stick to it.
    EXPECT_EQ(level.header.startAngle, 256);
    EXPECT_EQ(Cell(level, 1, 1), 0);
    // In the same way the carriage return after a grid row must not be read as a fourth cell
    // without a legend entry.
    EXPECT_EQ(Cell(level, 2, 1), 1);
}

// The built-in level, dumped, reads like its picture.
TEST(LevelTextTest, DumpOfTheBuiltInLevelIsItsPicture) {
    ResetEngineState();
    LoadDefaultMap();
    LevelImage level = NewLevelImage();
    // 1024 bytes are the whole grid, 32 x 32 cells of one byte.
    std::memcpy(level.grid.data(), MapGrid, 1024);
    // The start must be on a cell that can be entered, or the parse at the end of this test would
    // refuse the text; (2, 2) is floor in the picture.
    level.header.startCellX = 2;
    level.header.startCellY = 2;
    // No colour, legend or file-version lines are expected: the colours are unset, the map's codes
    // have default characters, and version 2 is what a text without a file-version line builds.
    std::string expected =
        "murvo-level 1\n"
        "start 2 2 east\n"
        "grid\n"
        "11111111111111111111111111111111\n";
    const char* const kRows[] = {
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1...7..7............2..........1",
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1333333333+3333333332..........1",
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1....4.........4....2..........1",
        "1...................2..........1", "1..............................1",
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1.......7...7.......2..........1",
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1...................2..........1",
        "1...................2..........1", "1....33+33..........2..........1",
    };
    for (const char* row : kRows) {
        expected += std::string(row) + "\n";
    }
    // With the top wall, the 24 rows above and the bottom wall, these six bring the picture to 32
    // rows.
    for (int i = 0; i < 6; ++i) {
        expected += "1..............................1\n";
    }
    expected += "11111111111111111111111111111111\nend\n";
    EXPECT_EQ(FormatLevelText(level), expected);
    LevelImage rebuilt;
    TextError error;
    ASSERT_TRUE(ParseLevelText(expected, rebuilt, error)) << error.message;
    // The comparison is of file bytes, so it covers the header as well as the grid.
    EXPECT_EQ(LevelFileBytes(rebuilt), LevelFileBytes(level));
}

TEST(LevelTextTest, GoalWordsBuildAVersionThreeLevelAndNoneBuildVersionTwo) {
    // The same room without a goal word. It shows that goal words raise the version, and not the
    // doors or the sprite.
    const std::string room = "start 1 1 east\n"
                             "sprite 2.5 1.5 texture 3\n"
                             "grid\n11111\n1..+.\n1.-11\nend\n";
    EXPECT_EQ(Parsed(Level(room)).header.version, kMapFileVersionWhole);
    EXPECT_FALSE(UsesGoals(Parsed(Level(room))));
    const LevelImage level = Parsed(Level(
        "name  The First Hall #1  \n"
        "par 90\n"
        "next map2.dat\n"
        "start 1 1 east\n"
        "sprite 2.5 1.5 texture 3 item\n"
        "sprite 1.5 2.5 key silver texture 4 scale 0.5\n"
        "sprite 1.5 1.5 texture 2\n"
        "sprite 2.5 1.25 texture 2 key gold\n"
        "exit 4 1\n"
        "lock 3 1 silver\n"
        "lock 2 2 gold\n"
        "grid\n11111\n1..+.\n1.-11\nend\n"));
    // Blanks around the name are dropped and the double blank after 'name' does not count, but
    // "#1" stays and is not taken for a comment.
    EXPECT_STREQ(level.goals.name, "The First Hall #1");
    EXPECT_STREQ(level.goals.next, "map2.dat");
    EXPECT_EQ(level.goals.parSeconds, 90);
    // Kinds go by the order of the sprite lines; the sprite without 'item' or 'key' is scenery.
    const uint8_t kinds[] = {kSpriteItem, kSpriteSilverKey, kSpriteScenery, kSpriteGoldKey};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(level.goals.spriteKinds[i], kinds[i]) << i;
    }
    EXPECT_EQ(level.sprites[1].scale, 32768);
    // Marks use the grid's own index, x + y * 32, so the exit at (4, 1) is 36.
    EXPECT_EQ(level.goals.cellMarks[4 + 32], kMarkExit);
    EXPECT_EQ(level.goals.cellMarks[3 + 32], kMarkSilverLock);
    // This lock sits on an open door, '-', while the one at (3, 1) is on a closed door; both kinds
    // accept one.
    EXPECT_EQ(level.goals.cellMarks[2 + 64], kMarkGoldLock);
    const std::string bytes = LevelFileBytes(level);
    MapFileHeader header;
    // The version is read from the written bytes, so the file itself is checked and not just the
    // level in memory.
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(header.version, kMapFileVersionGoals);
    EXPECT_EQ(bytes.size(), 38u + 1024 + 4 * 24 + sizeof(MapGoalsSection));
    LevelImage read;
    ASSERT_EQ(ReadLevelFile(bytes, read).failure, MapFileFailure::kNone);
    // Compares the whole section byte by byte, so leftovers behind the ends of the name and the
    // next file would show up too.
    EXPECT_EQ(std::memcmp(&read.goals, &level.goals, sizeof read.goals), 0);
    // The full circle: file to level, level to text, and the text built into a file again.
    EXPECT_EQ(LevelFileBytes(Parsed(FormatLevelText(read))), bytes);
}

TEST(LevelTextTest, SoundLinesTravelInTheFileAndBackAsText) {
    const LevelImage level = Parsed(Level("start 1 1 east\nsound door-open noise 260 520 600 120 50\n"
                                          "sound music triangle 110 110 1000 500 20 # a drone\n"
                                          "grid\n111\n1..\nend\n"));
    // The first two numbers on a sound line are pitches and the third is the length, here 600; the
    // fourth is the attack, which may not exceed the length.
    EXPECT_EQ(level.sounds.slots[2].lengthMs, 600);
    // Waves are numbered in the order sine, square, triangle, noise, counted from 0.
    EXPECT_EQ(level.sounds.slots[kLevelMusicSlot].wave, 2);
    const std::string bytes = LevelFileBytes(level);
    // The level has no goals, yet the goals section is written in full, because the sounds come
    // after it.
    EXPECT_EQ(bytes.size(), 38u + 1024 + sizeof(MapGoalsSection) + sizeof(MapSoundsSection));
    LevelImage read;
    ASSERT_EQ(ReadLevelFile(bytes, read).failure, MapFileFailure::kNone);
    // Sounds alone therefore make the file version 3.
    EXPECT_EQ(read.header.version, kMapFileVersionGoals);
    const std::string text = FormatLevelText(read);
    EXPECT_NE(text.find("sound door-open noise 260 520 600 120 50\n"), std::string::npos) << text;
    // The comment on the music line is gone: it is not part of the level, so a dump cannot bring
    // it back.
    EXPECT_NE(text.find("sound music triangle 110 110 1000 500 20\n"), std::string::npos) << text;
    EXPECT_EQ(LevelFileBytes(Parsed(text)), bytes);
}

TEST(LevelTextTest, DumpThenBuildGivesBackTheExampleLevel) {
    std::ifstream in(std::string(MURVO_SOURCE_DIR) + "/examples/levels/courtyard.txt");
    std::stringstream text;
    text << in.rdbuf();
    // If the example cannot be opened the text is empty, and the parse fails here with a message.
    const LevelImage example = Parsed(text.str());
    const std::string bytes = LevelFileBytes(example);
    LevelImage read;
    ASSERT_EQ(ReadLevelFile(bytes, read).failure, MapFileFailure::kNone);
    EXPECT_EQ(LevelFileBytes(Parsed(FormatLevelText(read))), bytes);
    // Fixed facts about the example, so that the round trip above cannot pass with a level that
    // was misread the same way twice.
    EXPECT_EQ(example.sprites.size(), 4u);
    EXPECT_EQ(example.grid[4 * 32 + 14], 20);  // a pillar, 'o'
}

TEST(LevelTextTest, DumpGivesOtherCodesLegendLinesAndSpritesTheirShortestForm) {
    LevelImage level = NewLevelImage();
    // Floor throughout, so that the three cells set next are the only ones that need legend lines.
    level.grid.fill(0);
    // The codes are set out of order on purpose to show how letters are given: by rising code, so
    // 16 is 'a', 17 is 'b' and 255 is 'c'. Cells 16, 255, 17 then read "acb".
    level.grid[0] = 16;
    level.grid[1] = 255;
    level.grid[2] = 17;
    level.header.startCellX = 5;
    // One step past southeast (64), so no compass word fits and the number is written.
    level.header.startAngle = 65;
    level.header.ceilingColor = 0x00ABCDEF;
    // 352 / 64 = 5.5 is short enough to be written in cells, while 353 / 64 = 5.515625 is written
    // as 353u. The first sprite's scale of 0 leaves the word 'scale' out; 98304 / 65536 gives 1.5.
    level.sprites = {{352, 224, 8, 0, 0, 0}, {353, -16, 19, 98304, 0, 0}};
    const std::string text = FormatLevelText(level);
    const std::string head =
        "murvo-level 1\n"
        "start 5 0 65\n"
        "ceiling #ABCDEF\n"
        "legend a 16\n"
        "legend b 17\n"
        "legend c 255\n"
        "sprite 5.5 3.5 texture 8\n"
        "sprite 353u -0.25 texture 19 scale 1.5\n"
        "grid\n"
        "acb.............................\n";
    // Just the beginning is compared; the other grid rows are plain floor.
    EXPECT_EQ(text.substr(0, head.size()), head);
}

// A dump writes each scale as the shortest decimal that builds back to the same Fixed16 value,
// of two such the nearer one.
TEST(LevelTextTest, DumpWritesTheShortestDecimalThatReadsBack) {
    // 0.1 * 65536 = 6553.6 rounds to 6554, so 6554 can be written as 0.1, while its neighbour 6553
    // needs 0.09999. For the scale 1 both 0.00001 and 0.00002 read back correctly; 1 / 65536 is
    // about 0.0000153, so 0.00002 is the nearer.
    const struct {
        int32_t scale;
        const char* text;
    } cases[] = {
        {39322, "0.6"},        {6554, "0.1"},       {6553, "0.09999"},   {98304, "1.5"},
        {65536, "1"},          {1, "0.00002"},      {-39322, "-0.6"},    {INT32_MIN, "-32768"},
        {INT32_MAX, "32767.99998"}, {-1, "-0.00002"}, {65535, "0.99998"}, {32768, "0.5"},
    };
    for (const auto& c : cases) {
        // The 16 is the number of fraction bits, which makes 65536 stand for 1.
        EXPECT_EQ(FormatScaledDecimal(c.scale, 16), c.text) << c.scale;
    }
    // Every scale up to 2 and a spread beyond reads back to itself.
    for (int64_t scale = -140000; scale <= 140000; ++scale) {
        // ASSERT stops at the first mismatch; EXPECT could print up to 280001 of them.
        ASSERT_EQ(ParseScaledDecimal(FormatScaledDecimal(scale, 16), 16), scale) << scale;
    }
    // The counter is 64 bits wide because the last step goes past INT32_MAX, which would overflow
    // an int32_t. The step, 458647, is odd, so the low 16 bits keep changing from one value to the
    // next.
    for (int64_t scale = INT32_MIN; scale <= INT32_MAX; scale += 65521 * 7) {
        ASSERT_EQ(ParseScaledDecimal(FormatScaledDecimal(scale, 16), 16), scale) << scale;
    }
}

// Random levels the game accepts: build(dump(file)) gives back the file's bytes, and every file
// the loader accepts gives back the same bytes once the ignored ones are cleared.
// Goals the game accepts: a name of printable characters that neither starts nor ends with a
// blank, a plain next file, kinds for the sprites, exits on floor and locks on doors.
template <typename Draw>
void AddRandomGoals(LevelImage& level, Draw& draw) {
    // At most 31 characters, which leaves the last of the name's 32 bytes as its closing zero.
    const uint32_t nameLength = draw(0, 31);
    for (uint32_t i = 0; i < nameLength; ++i) {
        // The parser drops blanks at both ends of a name, so a blank there would be lost on the
        // way through the text. These two places draw from '!', the character after the blank.
        const bool edge = i == 0 || i + 1 == nameLength;
        level.goals.name[i] = static_cast<char>(draw(edge ? '!' : ' ', '~'));
    }
    const char kFileCharacters[] = "abcXYZ019-_.";
    const uint32_t nextLength = draw(0, 31);
    for (uint32_t i = 0; i < nextLength; ++i) {
        // The first character comes from the first ten, up to '-', so a name cannot begin with '.'
        // or '_'. That rules out '..', which the parser refuses.
        level.goals.next[i] = kFileCharacters[draw(0, i == 0 ? 9 : 11)];
    }
    level.goals.parSeconds = static_cast<uint16_t>(draw(0, 65535));
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        level.goals.spriteKinds[i] = static_cast<uint8_t>(draw(0, 3));
    }
    // An exit on a wall or a lock away from a door would be refused by the parser, so marks follow
    // the code of the cell. About one floor cell in 21 becomes an exit, and about half of the
    // doors get a lock.
    for (size_t cell = 0; cell < level.grid.size(); ++cell) {
        const uint8_t code = level.grid[cell];
        if (code == kCellEmpty && draw(0, 20) == 0) {
            level.goals.cellMarks[cell] = kMarkExit;
        } else if ((code == kCellDoorClosed || code == kCellDoorOpen) && draw(0, 1) == 0) {
            // Draws from the range between the two marks, so it relies on gold being the lower one
            // and silver following directly after it.
            level.goals.cellMarks[cell] = static_cast<uint8_t>(draw(kMarkGoldLock, kMarkSilverLock));
        }
    }
}

TEST(LevelTextTest, DumpThenBuildGivesBackTheBytesOfRandomLevels) {
    // A fixed seed repeats the same levels on each run, so the number in a failure message can be
    // found again. Another standard library may draw other levels, since the distribution's method
    // is left to it.
    std::mt19937 random(20261220);
    // Captures the generator by reference, so each draw moves it on. Adding or reordering a draw
    // changes the levels that follow.
    auto draw = [&](uint32_t low, uint32_t high) {
        return std::uniform_int_distribution<uint32_t>(low, high)(random);
    };
    constexpr int kLevels = 3000;
    for (int n = 0; n < kLevels; ++n) {
        ResetEngineState();
        LevelImage level = NewLevelImage();
        level.header.version = static_cast<uint16_t>(draw(1, 3));
        // The highest code this level may use, so some levels hold just a few codes and others
        // need many legend lines.
        const uint32_t palette = draw(1, 255);
        for (uint8_t& cell : level.grid) {
            // At least a quarter of the cells are expected to be floor, however large the palette
            // is.
            cell = static_cast<uint8_t>(draw(0, 3) == 0 ? 0 : draw(0, palette));
        }
        level.header.startCellX = static_cast<uint16_t>(draw(0, 31));
        level.header.startCellY = static_cast<uint16_t>(draw(0, 31));
        // Has to come after the grid is filled: the start must be on floor or on an open door, 6,
        // or the level would be refused.
        level.grid[level.header.startCellX + level.header.startCellY * 32u] =
            draw(0, 1) == 0 ? 0 : 6;
        // 511 is the highest angle that survives a dump; higher bits are dropped, as the last test
        // shows.
        level.header.startAngle = static_cast<uint16_t>(draw(0, 511));
        // 0 stands for the game's own colour and gets no line in the text. Other values use all 32
        // bits here, so the eight-digit form is covered too.
        level.header.ceilingColor = draw(0, 2) == 0 ? 0 : draw(1, UINT32_MAX);
        level.header.floorColor = draw(0, 2) == 0 ? 0 : draw(1, 0xFFFFFF);
        const uint32_t sprites = draw(0, 32);
        for (uint32_t i = 0; i < sprites; ++i) {
            // The braces zero the record, including the fields the text cannot carry; leftovers
            // there would break the byte comparison.
            SpriteRecord sprite{};
            const bool fixed = level.header.version == 1;
            // One x in four is any 32-bit value. The others are multiples of 16 units, a quarter
            // of a cell, so positions that are short when written in cells come up often as well.
            const int32_t x = static_cast<int32_t>(draw(0, 3) == 0 ? draw(0, UINT32_MAX)
                                                                   : draw(0, 2048) * 16);
            const int32_t y = static_cast<int32_t>(draw(0, UINT32_MAX));
            // Version 1 keeps whole units in the upper 16 bits; the lower ones are ignored.
            sprite.x = fixed ? static_cast<int32_t>(static_cast<uint32_t>(x) & 0xFFFF0000u) : x;
            sprite.y = fixed ? static_cast<int32_t>(static_cast<uint32_t>(y) & 0xFFFF0000u) : y;
            sprite.texture = draw(0, 1) == 0 ? draw(0, 15) : draw(0, UINT32_MAX);
            // A third of the sprites have scale 0, the value the text expresses by leaving the
            // word out.
            sprite.scale = static_cast<int32_t>(draw(0, 2) == 0 ? 0 : draw(0, UINT32_MAX));
            level.sprites.push_back(sprite);
        }
        if (level.header.version == kMapFileVersionGoals) {
            // Called last, because it hands out kinds to the sprites and marks to the cells that
            // are already there.
            AddRandomGoals(level, draw);
        }
        const std::string bytes = LevelFileBytes(level);
        LevelImage read;
        ASSERT_EQ(ReadLevelFile(bytes, read).failure, MapFileFailure::kNone) << n;
        // The text is made from the level that was read back, so the loader takes part in the
        // round trip and not just the writer and the parser.
        const std::string text = FormatLevelText(read);
        LevelImage rebuilt;
        TextError error;
        ASSERT_TRUE(ParseLevelText(text, rebuilt, error))
            << n << ": " << error.line << ":" << error.column << ": " << error.message << "\n"
            << text;
        // Stops at the first level that differs and prints its number and text.
        ASSERT_EQ(LevelFileBytes(rebuilt), bytes) << n << "\n" << text;
    }
}

TEST(LevelTextTest, IgnoredBytesComeBackAsZero) {
    LevelImage level = NewLevelImage();
    // With floor in each cell the start is valid wherever NewLevelImage puts it.
    level.grid.fill(0);
    // The angle uses the low nine bits, 0-511. The bits of 0xFE00 lie above them, so the game sees
    // 7.
    level.header.startAngle = 0xFE00 | 7;
    level.sprites = {{10, 20, 3, 0, 0, 0}};
    std::string bytes = LevelFileBytes(level);
    std::string noisy = bytes;
    noisy[26] = 'x';                        // reserved header byte
    // The sprite record starts after header and grid, at 1062; these are bytes 16 and 20 within
    // it.
    noisy[38 + 1024 + 16] = 'd';            // distanceSq
    noisy[38 + 1024 + 20] = 'r';            // reserved
    noisy += "trailing";
    LevelImage read;
    ASSERT_EQ(ReadLevelFile(noisy, read).failure, MapFileFailure::kNone);
    LevelImage rebuilt;
    TextError error;
    ASSERT_TRUE(ParseLevelText(FormatLevelText(read), rebuilt, error)) << error.message;
    // The angle's high byte. The dump writes the angle as 7, so the rebuilt file has 0 here where
    // the first one had 0xFE.
    bytes[15] = 0;
    // The noise went into the copy, so apart from the angle this is the file as first written,
    // without the trailing bytes.
    EXPECT_EQ(LevelFileBytes(rebuilt), bytes);
}
