// walls_test.cpp -- the wall raycaster: ray geometry, slices, texturing, shading and the depth buffer
#include <gtest/gtest.h>

#include <cstring>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "render/walls.h"
#include "tests/support/engine_reset.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Every texel names itself: each channel holds twice a value, so one halving still reads back exactly.
constexpr uint32_t PatternTexel(uint32_t slot, uint32_t v, uint32_t u) {
    return (slot * 2) << 16 | (v * 2) << 8 | (u * 2);
}

struct TexelName {
    uint32_t slot;
    uint32_t v;
    uint32_t u;
};

// Reads back a pattern texel drawn once halved (hitSide 1) or not (hitSide 0), nearer than the fog.
TexelName NameOf(uint32_t pixel, int32_t halvings) {
    const uint32_t shift = halvings == 0 ? 1 : 0;
    return {((pixel >> 16) & 0xFF) >> shift, ((pixel >> 8) & 0xFF) >> shift, (pixel & 0xFF) >> shift};
}

void FillPatternTextures() {
    for (uint32_t s = 0; s < kTextureSlots; ++s) {
        for (uint32_t v = 0; v < kTextureSize; ++v) {
            for (uint32_t u = 0; u < kTextureSize; ++u) {
                TextureBank[s * kTexelsPerSlot + v * kTextureSize + u] = PatternTexel(s, v, u);
            }
        }
    }
    RebuildTextureColumns();
}

void FillSlot(uint32_t slot, uint32_t color) {
    for (int32_t i = 0; i < kTexelsPerSlot; ++i) {
        TextureBank[slot * kTexelsPerSlot + i] = color;
    }
    RebuildTextureColumns();
}

uint32_t Pixel(int32_t x, int32_t y) {
    return Framebuffer[y * kScreenWidth + x];
}

void Place(int32_t x, int32_t y, int32_t angle) {
    PlayerState.x = x;
    PlayerState.y = y;
    PlayerState.angle = angle;
}

class RenderWallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
        LoadDefaultMap();
        FillPatternTextures();
        SceneColors = {0x00ABCDEFu, 0x00123456u};
    }

    // Rows of the column that differ from the background colour of their half.
    static void DrawnRows(int32_t col, int32_t& first, int32_t& last) {
        first = -1;
        last = -1;
        for (int32_t r = 0; r < kScreenHeight; ++r) {
            const uint32_t background = r < kHorizonRow ? SceneColors.ceilingColor : SceneColors.floorColor;
            if (Pixel(col, r) != background) {
                if (first < 0) {
                    first = r;
                }
                last = r;
            }
        }
    }
};

}  // namespace

TEST(Shading, HalveColorHalvesEachChannelAndClearsTheTopByte) {
    EXPECT_EQ(HalveColor(0x00FFFFFFu), 0x007F7F7Fu);
    EXPECT_EQ(HalveColor(0xFF010203u), 0x00000101u);
    EXPECT_EQ(HalveColor(0x00806040u), 0x00403020u);
}

// A wall of one flat colour straight ahead at a chosen distance: the face of a vertical grid line
// (looking east) is plain, that of a horizontal one (looking south) halved once more.
TEST_F(RenderWallsTest, WallsFadeWithDistanceOnBothSides) {
    struct Case {
        int32_t angle;
        int32_t distance;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 349, 0x00806040u},   {0, 350, 0x00403020u},   {0, 699, 0x00403020u},
        {0, 700, 0x00111111u},   {128, 349, 0x00403020u}, {128, 350, 0x00201810u},
        {128, 699, 0x00201810u}, {128, 700, 0x00111111u},
    };
    constexpr int32_t kWallLine = 20 * 64;  // the near face of cells in column (or row) 20
    for (const Case& c : cases) {
        SetUp();
        std::memset(MapGrid, 0, sizeof MapGrid);
        for (int32_t i = 0; i < kMapSize; ++i) {
            SetCell(20, i, 1);
            SetCell(i, 20, 1);
        }
        FillSlot(1, 0x00806040u);
        if (c.angle == 0) {
            Place(kWallLine - c.distance, 2 * 64 + 32, c.angle);
        } else {
            Place(2 * 64 + 32, kWallLine - c.distance, c.angle);
        }
        RenderWalls();
        EXPECT_EQ(DepthBuffer[160], c.distance) << c.angle << " " << c.distance;
        EXPECT_EQ(Pixel(160, 120), c.expected) << c.angle << " " << c.distance;
    }
}

TEST_F(RenderWallsTest, CentreColumnAtStartHitsTheWoodenWallBeyondTheFog) {
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 1120);
    int32_t first, last;
    DrawnRows(160, first, last);
    EXPECT_EQ(first, 114);
    EXPECT_EQ(last, 126);
    for (int32_t r = 114; r <= 126; ++r) {
        EXPECT_EQ(Pixel(160, r), kFogColor) << r;
    }
}

TEST_F(RenderWallsTest, LeftmostColumnAtStartHitsTheBorderAcrossAHorizontalLine) {
    RenderWalls();
    EXPECT_EQ(DepthBuffer[0], 143);
    int32_t first, last;
    DrawnRows(0, first, last);
    EXPECT_EQ(first, 67);
    EXPECT_EQ(last, 173);
    // hitSide 1, looking towards -y: hit x = 143 * cos(33.75 deg) + 160 = 278, texU 127 - 44.
    const TexelName top = NameOf(Pixel(0, 67), 1);
    EXPECT_EQ(top.slot, 1u);
    EXPECT_EQ(top.u, 83u);
    EXPECT_EQ(top.v, 0u);
    EXPECT_EQ(NameOf(Pixel(0, 173), 1).v, 127u);
    // Row 120 is 53 of the slice's 106 rows down: texel row 64 of 128 in exact arithmetic, 63
    // since the step per row is cut to 79137 (below 128 * 65536 / 106 = 79137.8).
    EXPECT_EQ(NameOf(Pixel(0, 120), 1).v, 63u);
}

TEST_F(RenderWallsTest, CornerTieStepsInYFirst) {
    Place(160, 160, 64);
    RenderWalls();
    // Both side distances start at 45; stepping y first reaches pillar (4, 4) through its west face.
    EXPECT_EQ(DepthBuffer[160], 135);
    const TexelName name = NameOf(Pixel(160, 120), 0);
    EXPECT_EQ(name.slot, 7u);
}

TEST_F(RenderWallsTest, StandingOnAGridLineGivesDistanceOneAndAFullColumn) {
    SetCell(1, 2, 9);
    Place(128, 160, 256);
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 1);
    // columnHeight 15296, half 7648, texStep 548: texPos starts at (7648 - 120) * 548.
    EXPECT_EQ(NameOf(Pixel(160, 0), 0).v, 62u);
    EXPECT_EQ(NameOf(Pixel(160, 0), 0).slot, 9u);
    // Row 239 lies 7767 rows into the column: 7767 / 15296 of 128 texel rows is 64.99.
    EXPECT_EQ(NameOf(Pixel(160, 239), 0).v, 64u);
}

TEST_F(RenderWallsTest, SliceClippingAroundTheScreenHeight) {
    struct Case {
        int32_t distance;
        int32_t firstRow;
        uint32_t firstV;
        uint32_t lastV;
    };
    // 63: columnHeight 242, clipped at both ends: row 0 is 1 row into the column (texel row
    // 128 / 242 = 0.53), row 239 is 240 rows in (240 * 128 / 242 = 126.9).
    // 64: columnHeight 239, rows 1 to 239, row 0 keeps the ceiling; row 239 is 238 rows in
    // (238 * 128 / 239 = 127.5).
    const Case cases[] = {{63, 0, 0u, 126u}, {64, 1, 0u, 127u}};
    for (const Case& c : cases) {
        Place(1280 - c.distance, 160, 0);
        RenderWalls();
        EXPECT_EQ(DepthBuffer[160], c.distance);
        int32_t first, last;
        DrawnRows(160, first, last);
        EXPECT_EQ(first, c.firstRow) << c.distance;
        EXPECT_EQ(last, 239) << c.distance;
        EXPECT_EQ(NameOf(Pixel(160, c.firstRow), 0).v, c.firstV) << c.distance;
        EXPECT_EQ(NameOf(Pixel(160, 239), 0).v, c.lastV) << c.distance;
    }
    EXPECT_EQ(Pixel(160, 0), SceneColors.ceilingColor);
}

TEST_F(RenderWallsTest, FogThresholdsAndSideDarkeningCompound) {
    FillSlot(2, 0x00806040u);
    FillSlot(3, 0x00806040u);
    struct Case {
        int32_t x, y, angle;
        int32_t distance;
        uint32_t expected;
    };
    // Along +x to the wooden wall at x = 1280 (hitSide 0); along +y to row 8 at y = 512 (hitSide 1).
    const Case cases[] = {
        {1280 - 349, 160, 0, 349, 0x00806040u}, {1280 - 350, 160, 0, 350, 0x00403020u},
        {1280 - 699, 160, 0, 699, 0x00403020u}, {1280 - 700, 160, 0, 700, 0x00111111u},
        {160, 512 - 349, 128, 349, 0x00403020u}, {160, 512 - 350, 128, 350, 0x00201810u},
    };
    for (const Case& c : cases) {
        Place(c.x, c.y, c.angle);
        RenderWalls();
        EXPECT_EQ(DepthBuffer[160], c.distance);
        EXPECT_EQ(Pixel(160, 120), c.expected) << c.distance << " at angle " << c.angle;
    }
}

TEST_F(RenderWallsTest, TextureColumnIsMirroredOnFacesSeenTowardsPlusXAndMinusY) {
    SetCell(3, 1, 9);
    SetCell(1, 3, 9);
    struct Case {
        int32_t x, y, angle;
        int32_t halvings;
        uint32_t texU;
    };
    const Case cases[] = {
        {160, 160, 256, 0, 64},  // hit y 160: 32 * 2, not mirrored
        {160, 160, 384, 1, 63},  // hit x 160: 64, mirrored
        {100, 90, 0, 0, 75},     // hit y 90: 26 * 2 = 52, mirrored
        {100, 90, 128, 1, 72},   // hit x 100: 36 * 2, not mirrored
        {100, 90, 256, 0, 52},
        {100, 90, 384, 1, 55},
    };
    for (const Case& c : cases) {
        Place(c.x, c.y, c.angle);
        RenderWalls();
        EXPECT_EQ(NameOf(Pixel(160, 120), c.halvings).u, c.texU) << c.x << "," << c.y << " angle " << c.angle;
    }
}

TEST_F(RenderWallsTest, DoorsAndCodesSelectTheirSlots) {
    // From (672, 400) looking along +y at the door cell (10, 8), face y = 512.
    Place(672, 400, 128);
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 112);
    EXPECT_EQ(NameOf(Pixel(160, 120), 1).slot, 5u);

    SetCell(10, 8, kCellDoorOpen);
    SetCell(10, 10, 9);
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 240);
    EXPECT_EQ(NameOf(Pixel(160, 120), 1).slot, 9u);

    struct Case {
        int32_t code;
        uint32_t slot;
    };
    const Case cases[] = {{16, 0}, {17, 1}, {21, 5}, {255, 15}, {7, 7}};
    Place(160, 160, 0);
    for (const Case& c : cases) {
        SetCell(4, 2, c.code);
        RenderWalls();
        EXPECT_EQ(DepthBuffer[160], 96) << c.code;
        EXPECT_EQ(NameOf(Pixel(160, 120), 0).slot, c.slot) << c.code;
    }
}

TEST_F(RenderWallsTest, BeyondTheGridEdgeIsASlotOneWall) {
    std::memset(MapGrid, 0, sizeof MapGrid);
    Place(32, 160, 256);
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 32);
    EXPECT_EQ(NameOf(Pixel(160, 120), 0).slot, 1u);

    // A start cell far outside the grid: the first step ends every ray.
    Place(65535 * 64 + 32, 32, 0);
    RenderWalls();
    EXPECT_EQ(DepthBuffer[160], 32);
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        EXPECT_GE(DepthBuffer[col], 1);
        EXPECT_LE(DepthBuffer[col], 64);
    }
    EXPECT_EQ(NameOf(Pixel(160, 120), 0).slot, 1u);
}

TEST_F(RenderWallsTest, TheStartCellIsNeverTested) {
    Place(4 * 64 + 32, 4 * 64 + 32, 0);
    RenderWalls();
    // Inside pillar (4, 4), the view reaches pillar (7, 4) at x = 448.
    EXPECT_EQ(DepthBuffer[160], 448 - 288);
    EXPECT_EQ(NameOf(Pixel(160, 120), 0).slot, 7u);
}

TEST_F(RenderWallsTest, ColumnsSharingARayAreIdentical) {
    const int32_t poses[][3] = {{160, 160, 0}, {700, 1300, 371}, {1500, 300, 200}, {128, 160, 256}};
    for (const auto& pose : poses) {
        Place(pose[0], pose[1], pose[2]);
        RenderWalls();
        int32_t runs = 1;
        for (int32_t col = 1; col < kScreenWidth; ++col) {
            if (col * 96 / 320 != (col - 1) * 96 / 320) {
                ++runs;
                continue;
            }
            ASSERT_EQ(DepthBuffer[col], DepthBuffer[col - 1]) << col;
            for (int32_t r = 0; r < kScreenHeight; ++r) {
                ASSERT_EQ(Pixel(col, r), Pixel(col - 1, r)) << col << "," << r;
            }
        }
        EXPECT_EQ(runs, 96);
    }
}

TEST_F(RenderWallsTest, BackgroundKeepsAll32BitsOfTheSceneColours) {
    SceneColors = {0xAB000001u, 0xCD000002u};
    RenderWalls();
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        EXPECT_EQ(Pixel(col, 0), 0xAB000001u);
        EXPECT_EQ(Pixel(col, 119 - 54), 0xAB000001u);
        EXPECT_EQ(Pixel(col, 120 + 54), 0xCD000002u);
        EXPECT_EQ(Pixel(col, 239), 0xCD000002u);
    }
}
