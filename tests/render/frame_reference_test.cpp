// frame_reference_test.cpp -- the shipped wall, sprite and HUD passes against the plain reference
// renderer on tens of thousands of random scenes; any difference names the scene's seeds
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "render/sprites.h"
#include "render/walls.h"
#include "tests/support/engine_reset.h"
#include "tests/support/reference_frame.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Draws random scenes twice, once with the reference renderer and once with the shipped passes,
// and demands identical pixels, column depths, sprite order and distances. RandomScene fills the
// engine's global records from a seed, and both renderers read them from there. Texture packs have
// a seed of their own and stay for a run of scenes. Two seeds are therefore enough to rebuild a
// failing scene.
constexpr int32_t kShards = 8;
constexpr int32_t kScenesPerShard = 4000;
// A texture pack serves this many scenes in a row before the next one is made.
constexpr int32_t kScenesPerPack = 100;

// Holds the ends of the 32-bit range and the values on either side of a cell edge (63, 64) and of
// the grid's edge (2047, 2048).
constexpr int32_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 63, -65536, -1, 0, 1, 63, 64, 2047,
                                 2048, 2049, 65535 * 64 + 32, INT32_MAX - 63, INT32_MAX - 1, INT32_MAX};
constexpr uint32_t kAwkwardNumbers[] = {0, 1, 9, 10, 60, 63, 99999, 4294967295u};

// One generator feeds all the methods, so the same seed gives the same scene only if they are
// called in the same order. Pose comes before Sprites, which places sprites around the player.
class RandomScene {
public:
    explicit RandomScene(uint32_t seed) : random_(seed) {}

    uint32_t Next() { return random_(); }
    // The bound must be above zero; the result runs from 0 to bound - 1.
    int32_t Below(int32_t bound) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(bound)); }

    template <typename T, size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(static_cast<int32_t>(N))];
    }

    // Inside the grid, just around it, anywhere in 32 bits, or one of the awkward values.
    int32_t Coordinate() {
        switch (Below(4)) {
        case 0: return Below(kMapSize * kCellSize);
        case 1: return Below(kMapSize * kCellSize + 512) - 256;
        case 2: return static_cast<int32_t>(Next());
        default: return Pick(kExtremes);
        }
    }

    // Open cells, doors and every code up to 255 in a random mix.
    void Grid() {
        // The share of open cells changes from scene to scene. With 50, half the cells are open, 4
        // in 100 get code 6, another 4 get code 5, and the other 42 get a random byte.
        const int32_t openShare = Below(101);
        for (uint8_t& cell : MapGrid) {
            const int32_t roll = Below(100);
            cell = roll < openShare       ? 0
                   : roll < openShare + 4 ? 6
                   : roll < openShare + 8 ? 5
                                          : static_cast<uint8_t>(Next());
        }
    }

    void Pose() {
        PlayerState.x = Coordinate();
        PlayerState.y = Coordinate();
        PlayerState.angle = Below(8) == 0 ? static_cast<int32_t>(Next()) : Below(kAngleCount);
    }

    int32_t Near(int32_t position) {
        // Offsets run from -768 to 767, twelve cells each way. The sum is unsigned because a
        // position near INT32_MAX would overflow a signed int.
        return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(Below(1536) - 768));
    }

    void Sprites() {
        spriteCount = Below(4) == 0 ? 0 : Below(kMaxSprites + 1);
        // Fills the whole list, not just the first spriteCount entries. Distances and SpriteOrder
        // begin as random values too, so a pass that relies on leftovers shows up as a difference.
        for (SpriteRecord& sprite : SpriteList) {
            const bool near = Below(3) != 0;
            sprite.x = near ? Near(PlayerState.x) : Coordinate();
            sprite.y = near ? Near(PlayerState.y) : Coordinate();
            sprite.texture = Next();
            // Mostly from -1 to just below 3 in fixed point, so zero and negative scales occur as
            // well.
            sprite.scale = Below(4) == 0 ? Pick(kExtremes) : Below(4 * kFixedOne) - kFixedOne;
            sprite.distanceSq = Next();
        }
        for (int32_t& entry : SpriteOrder) {
            entry = Below(kMaxSprites);
        }
    }

    void Overlay() {
        SceneColors = {Next(), Next()};
        FrameClock.fpsValue = Below(2) == 0 ? Pick(kAwkwardNumbers) : Next();
        InputState.minimapVisible = static_cast<uint8_t>(Below(2));
    }

    // Generated textures with some slots replaced: random colours, key texels, and texels that
    // differ from the key only in bits 24-31.
    void Pack(const uint32_t* generated) {
        std::memcpy(TextureBank, generated, sizeof TextureBank);
        const int32_t replaced = Below(kTextureSlots + 1);
        for (int32_t i = 0; i < replaced; ++i) {
            // The same slot can be drawn twice, so fewer slots may end up replaced.
            uint32_t* slot = TextureBank + Below(kTextureSlots) * kTexelsPerSlot;
            const int32_t keyShare = Below(4);
            for (int32_t t = 0; t < kTexelsPerSlot; ++t) {
                const uint32_t roll = Next();
                // The two low bits make keyShare quarters of the texels transparent, from none to
                // three. Bit 2 then picks the exact key or one with random bits 24-31.
                slot[t] = (roll & 3u) < static_cast<uint32_t>(keyShare)
                              ? ((roll & 4u) != 0 ? kColorKey : (kColorKey | (roll & 0xFF000000u)))
                              : Next();
            }
        }
        // The column data is derived from TextureBank and would still show the old pack.
        RebuildTextureColumns();
    }

private:
    std::mt19937 random_;
};

class FrameReference : public ::testing::TestWithParam<int32_t> {
protected:
    // Keeps a clean copy of the generated textures, because Pack overwrites the bank and must
    // start from the same textures for each seed.
    static void SetUpTestSuite() {
        ResetEngineState();
        BuildTrigTables();
        GenerateTextures();
        generated_ = new uint32_t[kTextureSlots * kTexelsPerSlot];
        std::memcpy(generated_, TextureBank, sizeof TextureBank);
    }

    static void TearDownTestSuite() {
        delete[] generated_;
        generated_ = nullptr;
    }

    static uint32_t* generated_;
    ReferenceFrame expected_{};
};

uint32_t* FrameReference::generated_ = nullptr;

}  // namespace

TEST_P(FrameReference, ShippedPassesDrawExactlyTheReferencePicture) {
    const int32_t shard = GetParam();
    uint32_t packSeed = 0;
    for (int32_t scene = 0; scene < kScenesPerShard; ++scene) {
        // Seeds run from 1 to 32000 without overlap: shard 1 begins at 4001.
        const uint32_t sceneSeed = static_cast<uint32_t>(shard * kScenesPerShard + scene + 1);
        if (scene % kScenesPerPack == 0) {
            packSeed = sceneSeed;
            RandomScene(packSeed).Pack(generated_);
        }
        RandomScene random(sceneSeed);
        random.Grid();
        random.Pose();
        random.Sprites();
        random.Overlay();

        // Drawn first, while SpriteOrder and the distances still hold the scene's starting values.
        DrawReferenceFrame(expected_);
        RenderWalls();
        DrawHud();

        const auto where = [&] { return ::testing::Message() << "pack seed " << packSeed << ", scene seed " << sceneSeed; };
        // Comparing the whole frame at once is quick; the loop runs only on a mismatch, to name
        // the first wrong pixel.
        if (std::memcmp(Framebuffer, expected_.pixels, sizeof Framebuffer) != 0) {
            for (int32_t i = 0; i < kScreenWidth * kScreenHeight; ++i) {
                ASSERT_EQ(Framebuffer[i], expected_.pixels[i])
                    << where() << ": pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << ")";
            }
        }
        for (int32_t col = 0; col < kScreenWidth; ++col) {
            ASSERT_EQ(DepthBuffer[col], expected_.depth[col]) << where() << ": depth of column " << col;
        }
        for (int32_t i = 0; i < kMaxSprites; ++i) {
            ASSERT_EQ(SpriteOrder[i], expected_.spriteOrder[i]) << where() << ": sprite order " << i;
            ASSERT_EQ(SpriteList[i].distanceSq, expected_.distanceSq[i]) << where() << ": distanceSq " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, FrameReference, ::testing::Range(0, kShards));
