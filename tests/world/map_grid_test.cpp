// map_grid_test.cpp -- cell accessors and the built-in level
#include <gtest/gtest.h>

#include "tests/support/engine_reset.h"
#include "world/map_grid.h"

namespace {

class MapGridTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
};

// The built-in level as drawn in its description: row 0 on top, '.' for code 0.
constexpr const char* kBuiltInRows[32] = {
    "11111111111111111111111111111111", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "1...7..7............2..........1", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "133333333353333333332..........1", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "1....4.........4....2..........1", "1...................2..........1",
    "1..............................1", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "1.......7...7.......2..........1", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "1...................2..........1", "1...................2..........1",
    "1....33533..........2..........1", "1..............................1",
    "1..............................1", "1..............................1",
    "1..............................1", "1..............................1",
    "1..............................1", "11111111111111111111111111111111",
};

}  // namespace

TEST_F(MapGridTest, OutsideTheGridReadsAsCodeOne) {
    MapGrid[0] = 0;
    const int32_t outside[][2] = {{-1, 5}, {32, 0}, {0, 32}, {5, -1}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto& p : outside) {
        EXPECT_EQ(GetCell(p[0], p[1]), 1) << p[0] << "," << p[1];
    }
    EXPECT_EQ(GetCell(0, 0), 0);
}

TEST_F(MapGridTest, SetCellStoresLowByteAndIgnoresOutside) {
    SetCell(3, 3, 261);
    EXPECT_EQ(GetCell(3, 3), 5);
    SetCell(31, 31, 255);
    EXPECT_EQ(GetCell(31, 31), 255);
    const int32_t outside[][2] = {{-1, 0}, {32, 0}, {0, -1}, {0, 32}};
    for (const auto& p : outside) {
        SetCell(p[0], p[1], 7);
    }
    int nonZero = 0;
    for (uint8_t cell : MapGrid) {
        nonZero += cell != 0;
    }
    EXPECT_EQ(nonZero, 2);
}

TEST_F(MapGridTest, OnlyFloorAndOpenDoorAreNotSolid) {
    const int32_t open[] = {0, 6};
    const int32_t solid[] = {1, 5, 7, 16, 255, 256, 262, -1};
    for (int32_t code : open) {
        EXPECT_EQ(IsSolidCell(code), 0) << code;
    }
    for (int32_t code : solid) {
        EXPECT_EQ(IsSolidCell(code), 1) << code;
    }
}

TEST_F(MapGridTest, BuiltInLevelMatchesItsPicture) {
    PlayerState = {1, 2, 3};
    spriteCount = 7;
    SceneColors = {0x123, 0x456};
    LoadDefaultMap();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char c = kBuiltInRows[y][x];
            const int expected = (c == '.') ? 0 : c - '0';
            EXPECT_EQ(GetCell(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(PlayerState.x, 160);
    EXPECT_EQ(PlayerState.y, 160);
    EXPECT_EQ(PlayerState.angle, 0);
    EXPECT_EQ(spriteCount, 0);
    EXPECT_EQ(SceneColors.ceilingColor, 0x123u);
    EXPECT_EQ(SceneColors.floorColor, 0x456u);
}

TEST_F(MapGridTest, BuiltInLevelTellingCells) {
    LoadDefaultMap();
    EXPECT_EQ(GetCell(20, 8), 2);
    EXPECT_EQ(GetCell(20, 14), 0);
    for (int y = 25; y <= 30; ++y) {
        EXPECT_EQ(GetCell(20, y), 0);
    }
    EXPECT_EQ(GetCell(10, 8), 5);
    EXPECT_EQ(GetCell(7, 24), 5);
    EXPECT_EQ(GetCell(2, 2), 0);
    EXPECT_EQ(GetCell(31, 31), 1);
}
