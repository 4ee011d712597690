// render_robustness_test.cpp -- random poses, grids, textures and sprites through both render passes
// Built with the sanitizers, any write outside the framebuffer, read outside the texture bank or
// signed overflow stops the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/shading.h"
#include "render/sprites.h"
#include "render/walls.h"
#include "tests/support/engine_reset.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Serves both as coordinates and as sprite scales. 63 and 64 lie on either side of a cell line,
// and 65535 * 64 + 32 is the middle of cell 65535.
constexpr int32_t kExtremes[] = {INT32_MIN,     INT32_MIN + 1, INT32_MIN + 63, -65536, -1, 0, 1,   63,
                                 64,            2047,          2048,           2049,   65535 * 64 + 32,
                                 INT32_MAX - 63, INT32_MAX - 1, INT32_MAX};

// RandomSprites reads PlayerState, so the pose must be set before it. Adding or reordering a draw
// changes every later frame.
class RenderRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }

    uint32_t Next() { return random_(); }

    // The bound must be above zero, since it is the divisor; results run from 0 to bound - 1.
    int32_t Below(int32_t bound) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(bound)); }

    int32_t AnyInt() { return static_cast<int32_t>(Next()); }

    // Inside the grid, just around it, anywhere in 32 bits, or one of the awkward values.
    int32_t Coordinate() {
        switch (Below(4)) {
        case 0: return Below(kMapSize * kCellSize);
        case 1: return Below(kMapSize * kCellSize + 512) - 256;
        case 2: return AnyInt();
        default: return kExtremes[Below(sizeof kExtremes / sizeof kExtremes[0])];
        }
    }

    void RandomGrid() {
        const int32_t openShare = Below(100);
        for (uint8_t& cell : MapGrid) {
            const int32_t roll = Below(100);
            // With openShare 40, rolls 0 to 39 give 0, 40 to 44 give 6, and 45 to 99 give any
            // byte, which may again be 0 or 6.
            cell = roll < openShare ? 0 : roll < openShare + 5 ? 6 : static_cast<uint8_t>(Next());
        }
    }

    void RandomTextures() {
        for (uint32_t& texel : TextureBank) {
            // About one texel in eight gets the key, so sprites mix drawn and skipped pixels.
            texel = (Next() & 7) == 0 ? kColorKey : Next();
        }
        RebuildTextureColumns();
    }

    void RandomSprites() {
        spriteCount = Below(kMaxSprites + 1);
        for (int32_t i = 0; i < kMaxSprites; ++i) {
            SpriteRecord& sprite = SpriteList[i];
            const bool near = Below(2) == 0;
            // The sum is unsigned because it may wrap: from INT32_MAX, an offset of +511 lands on
            // INT32_MIN + 510, where a signed sum would overflow.
            sprite.x = near ? static_cast<int32_t>(static_cast<uint32_t>(PlayerState.x) + Below(1024) - 512)
                            : Coordinate();
            sprite.y = near ? static_cast<int32_t>(static_cast<uint32_t>(PlayerState.y) + Below(1024) - 512)
                            : Coordinate();
            sprite.texture = Next();
            // One scale in three is extreme; the others run from minus one to just under three
            // times kFixedOne.
            sprite.scale = Below(3) == 0 ? kExtremes[Below(sizeof kExtremes / sizeof kExtremes[0])]
                                         : Below(4 * kFixedOne) - kFixedOne;
            sprite.distanceSq = Next();
        }
    }

    // The fixed seed makes a failing frame number repeatable. Each test gets a new fixture and so
    // starts the sequence afresh.
    std::mt19937 random_{20240611u};
};

// With no sprites, every column is ceiling above its slice and floor below it.
void ExpectBackgroundAroundSlices() {
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        // Depth must be at least 1 here. Depth 64 gives 15296 / 64 = 239, half 119, so the slice
        // covers rows 1 to 239; at depth 1 half is 7648 and neither loop runs.
        const int32_t half = static_cast<int32_t>((15296u / static_cast<uint32_t>(DepthBuffer[col])) >> 1);
        for (int32_t r = 0; r < kHorizonRow - half; ++r) {
            ASSERT_EQ(Framebuffer[r * kScreenWidth + col], SceneColors.ceilingColor) << col << "," << r;
        }
        for (int32_t r = kHorizonRow + half + 1; r < kScreenHeight; ++r) {
            ASSERT_EQ(Framebuffer[r * kScreenWidth + col], SceneColors.floorColor) << col << "," << r;
        }
    }
}

}  // namespace

TEST_F(RenderRobustness, AnyPoseGridTextureAndSpritesStayInBounds) {
    for (int32_t frame = 0; frame < 3000; ++frame) {
        // One grid and texture set serves 50 frames, giving 60 sets in all.
        if (frame % 50 == 0) {
            RandomGrid();
            RandomTextures();
        }
        PlayerState.x = Coordinate();
        PlayerState.y = Coordinate();
        PlayerState.angle = Below(2) == 0 ? Below(kAngleCount) : AnyInt();
        SceneColors = {Next(), Next()};
        // Sprites may cover ceiling and floor, so only the odd frames, drawn without them, can
        // have their background checked.
        const bool withSprites = frame % 2 == 0;
        if (withSprites) {
            RandomSprites();
        } else {
            spriteCount = 0;
        }

        RenderWalls();

        // This comes before the background check, which divides by these depths.
        for (int32_t col = 0; col < kScreenWidth; ++col) {
            ASSERT_GE(DepthBuffer[col], 1) << "frame " << frame << " column " << col;
        }
        if (!withSprites) {
            ExpectBackgroundAroundSlices();
        }
        for (int32_t i = 0; i < spriteCount; ++i) {
            ASSERT_GE(SpriteOrder[i], 0);
            ASSERT_LT(SpriteOrder[i], spriteCount);
        }
    }
}

TEST_F(RenderRobustness, ExtremePlayerPositionsEndEveryRayAtTheFirstStep) {
    // With no walls inside the grid, only leaving it can end a ray.
    std::memset(MapGrid, 0, sizeof MapGrid);
    const int32_t far[][2] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
                              {INT32_MAX, 0},         {65535 * 64 + 32, 32}, {-1000000, 1000}};
    for (const auto& pose : far) {
        for (int32_t angle = 0; angle < kAngleCount; angle += 7) {
            PlayerState = {pose[0], pose[1], angle};
            RenderWalls();
            for (int32_t col = 0; col < kScreenWidth; ++col) {
                // One step from a point in a cell: never more than one cell diagonal away.
                ASSERT_LE(DepthBuffer[col], 91) << pose[0] << "," << pose[1] << " angle " << angle;
            }
        }
    }
}
