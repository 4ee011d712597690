// tiled_starter_test.cpp -- the Tiled starter kit: its map imports to the level and the goals it
// shows, and its drawn tileset picture is the size its tileset names
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tool_run.h"
#include "tools/png/png_image.h"
#include "tools/tiled/tiled_import.h"

namespace {

const std::string kKit = std::string(MURVO_SOURCE_DIR) + "/examples/tiled/";

uint8_t Cell(const LevelImage& level, int x, int y) {
    return level.grid[static_cast<size_t>(x + y * 32)];
}

// The number in `attribute="..."` of the first `element` of the XML text.
int AttributeNumber(const std::string& text, const std::string& element, const std::string& attribute) {
    const size_t at = text.find(attribute + "=\"", text.find("<" + element + " "));
    return std::stoi(text.substr(at + attribute.size() + 2));
}

}  // namespace

TEST(TiledStarterTest, TheExampleMapImportsToAPlayableLevelWithItsGoalsAndNoWarnings) {
    LevelImage level;
    std::string error;
    TiledImportNotes notes;
    ASSERT_TRUE(ImportTiledFile(kKit + "starter.tmx", level, error, &notes)) << error;
    EXPECT_TRUE(notes.warnings.empty());
    EXPECT_EQ(level.header.startCellX, 3);
    EXPECT_EQ(level.header.startCellY, 3);
    EXPECT_EQ(level.header.startAngle, 128);  // the map's 'south' over the class's 'east'
    EXPECT_EQ(uint32_t{level.header.ceilingColor}, 0x203040u);
    EXPECT_EQ(Cell(level, 8, 3), 5);   // the closed door between the two rooms
    EXPECT_EQ(Cell(level, 4, 6), 6);   // the open door to the hall
    EXPECT_EQ(Cell(level, 9, 0), 3);   // stone
    EXPECT_EQ(Cell(level, 0, 11), 2);  // planks
    EXPECT_EQ(Cell(level, 5, 9), 0);   // a floor tile
    EXPECT_EQ(Cell(level, 16, 0), 1);  // beyond the map
    ASSERT_EQ(level.sprites.size(), 3u);
    EXPECT_EQ(level.sprites[0].texture, 9u);  // its own property
    EXPECT_EQ(level.sprites[1].texture, 4u);  // its tile's code
    EXPECT_EQ(level.sprites[1].x, 480);       // the middle of its tile: 7.5 cells
    EXPECT_EQ(level.sprites[1].y, 608);
    EXPECT_EQ(level.sprites[1].scale, 65536);  // the class's default
    EXPECT_EQ(level.sprites[2].scale, 32768);  // its own over the class's
    // The goals, each given by a property of the project's class of that name.
    EXPECT_EQ(level.goals.spriteKinds[0], kSpriteItem);
    EXPECT_EQ(level.goals.spriteKinds[1], kSpriteScenery);
    EXPECT_EQ(level.goals.spriteKinds[2], kSpriteGoldKey);
    EXPECT_EQ(level.goals.cellMarks[8 + 3 * 32], kMarkGoldLock);
    EXPECT_EQ(level.goals.cellMarks[13 + 9 * 32], kMarkExit);
    EXPECT_STREQ(level.goals.name, "Starter rooms");
    LevelImage loaded;
    EXPECT_EQ(ReadLevelFile(LevelFileBytes(level), loaded).failure, MapFileFailure::kNone);
}

TEST(TiledStarterTest, TheDrawnTilesFitTheTileset) {
    const std::string tileset = ReadWholeFile(kKit + "starter.tsx");
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(ReadWholeFile(std::string(MURVO_TILED_KIT_DIR) + "/tiles.png"), image, error))
        << error;
    EXPECT_EQ(image.width, AttributeNumber(tileset, "image", "width"));
    EXPECT_EQ(image.height, AttributeNumber(tileset, "image", "height"));
    const int columns = AttributeNumber(tileset, "tileset", "columns");
    const int tiles = AttributeNumber(tileset, "tileset", "tilecount");
    EXPECT_EQ(image.width, columns * AttributeNumber(tileset, "tileset", "tilewidth"));
    EXPECT_GE(image.height / AttributeNumber(tileset, "tileset", "tileheight") * columns, tiles);
}
