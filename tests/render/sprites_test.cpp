// sprites_test.cpp -- the sprite pass: projection, sizing, clipping, depth test, draw order, colour key
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "render/sprites.h"
#include "render/walls.h"
#include "tests/support/engine_reset.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

constexpr uint32_t kBackground = 0x00FE0000u;

// Texel (v, u) of a pattern slot holds v in green and u in blue, the slot in red.
constexpr uint32_t PatternTexel(uint32_t slot, uint32_t v, uint32_t u) {
    return slot << 16 | v << 8 | u;
}

void FillPatternSlot(uint32_t slot) {
    for (uint32_t v = 0; v < kTextureSize; ++v) {
        for (uint32_t u = 0; u < kTextureSize; ++u) {
            TextureBank[slot * kTexelsPerSlot + v * kTextureSize + u] = PatternTexel(slot, v, u);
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

struct Box {
    int32_t left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "columns " << box.left << ".." << box.right << ", rows " << box.top << ".." << box.bottom;
}

// The smallest rectangle holding every pixel that no longer has the background colour.
Box DrawnBox() {
    Box box{kScreenWidth, kScreenHeight, -1, -1};
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            if (Pixel(x, y) != kBackground) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

int32_t DrawnCount() {
    int32_t count = 0;
    for (uint32_t pixel : Framebuffer) {
        count += pixel != kBackground;
    }
    return count;
}

class RenderSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
        for (uint32_t s = 0; s < kTextureSlots; ++s) {
            FillPatternSlot(s);
        }
        for (uint32_t& pixel : Framebuffer) {
            pixel = kBackground;
        }
        for (int32_t& depth : DepthBuffer) {
            depth = 100000;
        }
    }

    static void AddSprite(int32_t x, int32_t y, uint32_t texture, int32_t scale) {
        SpriteList[spriteCount] = {x, y, texture, scale, 0, 0};
        ++spriteCount;
    }
};

}  // namespace

TEST_F(RenderSpritesTest, NoSpritesLeavesOrderAndRecordsAlone) {
    for (int32_t i = 0; i < kMaxSprites; ++i) {
        SpriteOrder[i] = 100 + i;
    }
    SpriteList[0] = {399, 160, 1, 0, 777, 0};
    RenderSprites();
    for (int32_t i = 0; i < kMaxSprites; ++i) {
        EXPECT_EQ(SpriteOrder[i], 100 + i);
    }
    EXPECT_EQ(SpriteList[0].distanceSq, 777u);
    EXPECT_EQ(DrawnCount(), 0);
}

TEST_F(RenderSpritesTest, NearLimitSkipsDepthEightAndDrawsDepthNine) {
    AddSprite(168, 160, 1, 0);
    RenderSprites();
    EXPECT_EQ(DrawnCount(), 0);

    SpriteList[0].x = 169;
    DepthBuffer[10] = 9;
    DepthBuffer[11] = 10;
    RenderSprites();
    // 15296 / 9 = 1699 columns: clipped to the whole screen, except where a wall is as near.
    EXPECT_EQ(DrawnCount(), (kScreenWidth - 1) * kScreenHeight);
    EXPECT_EQ(Pixel(10, 120), kBackground);
    EXPECT_NE(Pixel(11, 120), kBackground);
}

TEST_F(RenderSpritesTest, ScaleSetsSizeAroundTheHorizon) {
    struct Case {
        int32_t scale;
        Box box;
    };
    const Case cases[] = {
        {0, {128, 88, 191, 152}},
        {65536, {128, 88, 191, 152}},
        {32768, {144, 104, 175, 136}},
        {131072, {96, 56, 223, 184}},
        {-65536, {160, 119, 160, 120}},
        {INT32_MIN, {160, 119, 160, 120}},
    };
    for (const Case& c : cases) {
        SetUp();
        AddSprite(399, 160, 1, c.scale);
        RenderSprites();
        EXPECT_EQ(DrawnBox(), c.box) << "scale " << c.scale;
        EXPECT_EQ(DrawnCount(), (c.box.right - c.box.left + 1) * (c.box.bottom - c.box.top + 1));
    }
}

// Every record the sprite pass must leave alone, byte for byte: whatever lies next to the
// framebuffer in memory is among them, so a write past its last row shows here.
struct UntouchedRecords {
    static constexpr size_t kBytes = sizeof DepthBuffer + sizeof spriteCount + sizeof SinTable +
                                     sizeof CosTable + sizeof MapGrid + sizeof TextureBank +
                                     sizeof PlayerState + sizeof SceneColors + sizeof InputState +
                                     sizeof FrameClock + sizeof SpriteList;
    std::array<uint8_t, kBytes> bytes;
    size_t length;

    static std::unique_ptr<UntouchedRecords> Take() {
        auto records = std::make_unique<UntouchedRecords>();
        records->length = 0;
        records->Add(DepthBuffer, sizeof DepthBuffer);
        records->Add(&spriteCount, sizeof spriteCount);
        records->Add(SinTable, sizeof SinTable);
        records->Add(CosTable, sizeof CosTable);
        records->Add(MapGrid, sizeof MapGrid);
        records->Add(TextureBank, sizeof TextureBank);
        records->Add(&PlayerState, sizeof PlayerState);
        records->Add(&SceneColors, sizeof SceneColors);
        records->Add(&InputState, sizeof InputState);
        records->Add(&FrameClock, sizeof FrameClock);
        for (const SpriteRecord& sprite : SpriteList) {
            SpriteRecord kept = sprite;
            kept.distanceSq = 0;  // the pass's own to write
            records->Add(&kept, sizeof kept);
        }
        return records;
    }

    void Add(const void* record, size_t size) {
        std::memcpy(bytes.data() + length, record, size);
        length += size;
    }
};

TEST_F(RenderSpritesTest, LargestSpritesStopAtTheLastRowAndWriteNothingElse) {
    struct Case {
        int32_t x;
        int32_t scale;
        Box box;
    };
    // At depth 239 the natural size is 64, so a scale of k / 64 gives size k.
    const Case cases[] = {
        {399, 244736, {41, 0, 279, 239}},    // size 239: rows 0 to 239 exactly
        {399, 245760, {40, 0, 279, 239}},    // size 240: row 240 is cut
        {399, 246784, {40, 0, 280, 239}},    // size 241: rows -1 to 240
        {399, 247808, {39, 0, 280, 239}},    // size 242: rows -1 to 241
        {399, INT32_MAX, {0, 0, 319, 239}},  // size 2097151
        {169, INT32_MAX, {0, 0, 319, 239}},  // depth 9: size 55672831
    };
    for (const Case& c : cases) {
        SetUp();
        AddSprite(c.x, 160, 1, c.scale);
        const auto before = UntouchedRecords::Take();
        RenderSprites();
        EXPECT_EQ(DrawnBox(), c.box) << "scale " << c.scale;
        EXPECT_EQ(DrawnCount(), (c.box.right - c.box.left + 1) * (c.box.bottom - c.box.top + 1));
        EXPECT_TRUE(UntouchedRecords::Take()->bytes == before->bytes) << "scale " << c.scale;
    }
}

TEST_F(RenderSpritesTest, ClippedSpritesStartAtTheTexelOfTheirFirstVisiblePixel) {
    // Size 64 at screen column 22: columns -10 to 53, two texels per pixel, so column 0 shows
    // texture column 20.
    AddSprite(399, 22, 3, 0);
    RenderSprites();
    EXPECT_EQ(DrawnBox(), (Box{0, 88, 53, 152}));
    EXPECT_EQ(Pixel(0, 88), PatternTexel(3, 0, 20));
    EXPECT_EQ(Pixel(1, 89), PatternTexel(3, 2, 22));
    EXPECT_EQ(Pixel(53, 151), PatternTexel(3, 126, 126));

    // Size 256: rows -8 to 248 at half a texel per pixel, so row 0 shows texture row 4.
    SetUp();
    AddSprite(399, 160, 3, 4 * 65536);
    RenderSprites();
    EXPECT_EQ(DrawnBox(), (Box{32, 0, 287, 239}));
    EXPECT_EQ(Pixel(32, 0), PatternTexel(3, 4, 0));
    EXPECT_EQ(Pixel(34, 1), PatternTexel(3, 4, 1));
    EXPECT_EQ(Pixel(36, 2), PatternTexel(3, 5, 2));
    EXPECT_EQ(Pixel(287, 239), PatternTexel(3, 123, 127));
}

TEST_F(RenderSpritesTest, NaturalSizeStepsTwoTexelsPerPixelAndWrapsOnTheLastRow) {
    AddSprite(399, 160, 2, 0);
    RenderSprites();
    EXPECT_EQ(SpriteList[0].distanceSq, 239u * 239u);
    EXPECT_EQ(Pixel(128, 88), PatternTexel(2, 0, 0));
    EXPECT_EQ(Pixel(129, 89), PatternTexel(2, 2, 2));
    EXPECT_EQ(Pixel(191, 151), PatternTexel(2, 126, 126));
    EXPECT_EQ(Pixel(191, 152), PatternTexel(2, 0, 126));
}

TEST_F(RenderSpritesTest, SizeOneSpritesReadTexelZero) {
    AddSprite(399, 160, 4, -1);
    RenderSprites();
    EXPECT_EQ(Pixel(160, 119), PatternTexel(4, 0, 0));
    EXPECT_EQ(Pixel(160, 120), PatternTexel(4, 0, 0));

    // Beyond 15296 the size quotient is 0; the fog flattens the colour.
    SetUp();
    AddSprite(160 + 15300, 160, 4, 0);
    RenderSprites();
    EXPECT_EQ(DrawnBox(), (Box{160, 119, 160, 120}));
    EXPECT_EQ(Pixel(160, 119), kFogColor);
}

TEST_F(RenderSpritesTest, ScreenColumnTruncatesTowardZero) {
    // spriteLateral -1 at spriteDepth 300: -239 / 300 is 0, so screenX stays 160; size 50.
    AddSprite(460, 159, 1, 0);
    RenderSprites();
    EXPECT_EQ(DrawnBox(), (Box{135, 95, 184, 145}));
}

TEST_F(RenderSpritesTest, ProjectionFollowsTheViewAngle) {
    struct Case {
        int32_t x, y, angle;
        Box box;
    };
    // Depth 239 straight ahead in each of the four directions, and one 100 units to the right.
    const Case cases[] = {
        {399, 160, 0, {128, 88, 191, 152}},
        {160, 399, 128, {128, 88, 191, 152}},
        {-79, 160, 256, {128, 88, 191, 152}},
        {160, -79, 384, {128, 88, 191, 152}},
        {399, 260, 0, {228, 88, 291, 152}},
        {260, 399, 128, {28, 88, 91, 152}},
    };
    for (const Case& c : cases) {
        SetUp();
        PlayerState.angle = c.angle;
        AddSprite(c.x, c.y, 1, 0);
        RenderSprites();
        EXPECT_EQ(DrawnBox(), c.box) << c.x << "," << c.y << " angle " << c.angle;
    }
}

TEST_F(RenderSpritesTest, WallAtTheSameDepthHidesAColumn) {
    AddSprite(399, 160, 1, 0);
    DepthBuffer[130] = 239;
    DepthBuffer[131] = 240;
    RenderSprites();
    for (int32_t r = 88; r <= 152; ++r) {
        EXPECT_EQ(Pixel(130, r), kBackground);
        EXPECT_NE(Pixel(131, r), kBackground);
    }
    // The skipped column does not shift the texture of the next one.
    EXPECT_EQ(Pixel(131, 88), PatternTexel(1, 0, 6));
}

TEST_F(RenderSpritesTest, FarthestIsDrawnFirstAndEqualDistancesKeepIndexOrder) {
    FillSlot(1, 0x00000011u);
    FillSlot(2, 0x00000022u);
    FillSlot(3, 0x00000033u);
    AddSprite(399, 160, 1, 0);  // far, index 0
    AddSprite(300, 160, 2, 0);  // near, index 1
    RenderSprites();
    EXPECT_EQ(Pixel(160, 120), 0x00000022u);

    SetUp();
    FillSlot(1, 0x00000011u);
    FillSlot(2, 0x00000022u);
    AddSprite(300, 160, 2, 0);  // near, index 0
    AddSprite(399, 160, 1, 0);  // far, index 1
    RenderSprites();
    EXPECT_EQ(Pixel(160, 120), 0x00000022u);

    // Sprites 0 and 2 share a place: the higher index is drawn later, on top; sprite 1 is nearest.
    SetUp();
    FillSlot(1, 0x00000011u);
    FillSlot(3, 0x00000033u);
    AddSprite(399, 160, 1, 0);
    AddSprite(300, 260, 2, 0);
    AddSprite(399, 160, 3, 0);
    RenderSprites();
    EXPECT_EQ(SpriteOrder[0], 0);
    EXPECT_EQ(SpriteOrder[1], 2);
    EXPECT_EQ(SpriteOrder[2], 1);
    EXPECT_EQ(Pixel(160, 120), 0x00000033u);
}

TEST_F(RenderSpritesTest, OrderSortsWrappedDistancesAsUnsigned) {
    // dx 46341: 2147488281, above 2^31, still the farthest. dx 65536: 2^32 wraps to 0, the nearest.
    AddSprite(160 + 100, 160, 1, 0);
    AddSprite(160 + 46341, 160, 1, 0);
    AddSprite(160 + 65536, 160, 1, 0);
    AddSprite(160 + 200, 160, 1, 0);
    AddSprite(160 - 200, 160, 1, 0);
    AddSprite(160, 160 + 150, 1, 0);
    RenderSprites();
    EXPECT_EQ(SpriteList[1].distanceSq, 2147488281u);
    EXPECT_EQ(SpriteList[2].distanceSq, 0u);
    const int32_t expected[] = {1, 3, 4, 5, 0, 2};
    for (int32_t p = 0; p < 6; ++p) {
        EXPECT_EQ(SpriteOrder[p], expected[p]) << p;
    }
}

TEST_F(RenderSpritesTest, ColourKeyIsTransparentOnlyWhenAll32BitsMatch) {
    FillSlot(6, kColorKey);
    TextureBank[6 * kTexelsPerSlot + 0] = 0x01FF00FFu;
    RebuildTextureColumns();
    AddSprite(399, 160, 6, 0);
    RenderSprites();
    // Texel (0, 0) is read only by column 128, in row 88 and again in the last row, 152.
    EXPECT_EQ(Pixel(128, 88), 0x01FF00FFu);
    EXPECT_EQ(Pixel(128, 152), 0x01FF00FFu);
    EXPECT_EQ(DrawnCount(), 2);
}

TEST_F(RenderSpritesTest, SpritesFadeWithDepthWhileKeyedTexelsStayClear) {
    struct Case {
        int32_t depth;
        uint32_t expected;
        int32_t left;  // first column: 160 less half of the 43 (depths 349, 350) or 21 columns
    };
    const Case cases[] = {
        {349, 0x00806040u, 139}, {350, 0x00403020u, 139}, {699, 0x00403020u, 150}, {700, kFogColor, 150}};
    for (const Case& c : cases) {
        SetUp();
        FillSlot(1, 0x00806040u);
        for (int32_t v = 0; v < kTextureSize; ++v) {
            TextureBank[1 * kTexelsPerSlot + v * kTextureSize] = kColorKey;
        }
        RebuildTextureColumns();
        AddSprite(160 + c.depth, 160, 1, 0);
        RenderSprites();
        // The sprite's first column reads the keyed texture column 0 and keeps the background.
        EXPECT_EQ(Pixel(c.left, 120), kBackground) << c.depth;
        EXPECT_EQ(Pixel(c.left + 1, 120), c.expected) << c.depth;
        EXPECT_EQ(Pixel(c.left - 1, 120), kBackground) << c.depth;
    }
}

TEST_F(RenderSpritesTest, TextureSelectsSlotByItsLowFourBits) {
    AddSprite(399, 160, 19, 0);
    RenderSprites();
    EXPECT_EQ(Pixel(160, 120), PatternTexel(3, 64, 64));
}

TEST_F(RenderSpritesTest, TheWallPassDrawsSpritesLastAgainstItsOwnDepths) {
    LoadDefaultMap();
    AddSprite(399, 160, 2, 0);   // in front of the wooden wall at 1120
    AddSprite(1400, 200, 11, 0);  // behind it
    RenderWalls();
    EXPECT_EQ(Pixel(160, 120), PatternTexel(2, 64, 64));
    EXPECT_EQ(DepthBuffer[160], 1120);
    for (int32_t r = 0; r < kScreenHeight; ++r) {
        for (int32_t c = 0; c < kScreenWidth; ++c) {
            ASSERT_NE(Pixel(c, r) >> 16, 11u) << c << "," << r;
        }
    }
}

// A taken item leaves the picture; the sprites around it draw as before.
TEST_F(RenderSpritesTest, ATakenItemIsNotDrawn) {
    AddSprite(399, 160, 1, 0);
    AddSprite(399, 100, 2, 0);
    RenderSprites();
    const int32_t both = DrawnCount();
    SetUp();
    AddSprite(399, 100, 2, 0);
    RenderSprites();
    const int32_t second = DrawnCount();
    ASSERT_LT(second, both);
    SetUp();
    AddSprite(399, 160, 1, 0);
    AddSprite(399, 100, 2, 0);
    LevelProgress.taken[0] = 1;
    RenderSprites();
    EXPECT_EQ(DrawnCount(), second);
}
