// render_golden_test.cpp -- whole frames of the built-in level compared with reviewed pictures
// After an intended change, rerun with MURVO_UPDATE_GOLDEN=1 to rewrite tests/data/render_*.png,
// look at every rewritten picture, and commit them with the change.
#include <gtest/gtest.h>

#include <string>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "render/walls.h"
#include "tests/support/engine_reset.h"
#include "tests/support/golden_picture.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

struct GoldenScene {
    const char* name;
    PlayerStateRecord pose;
    int32_t spriteCount;
    SpriteRecord sprites[4];
};

const GoldenScene kScenes[] = {
    {"start", {160, 160, 0}, 0, {}},
    // The closed door in row 8 from the north, past the two striped pillars of row 4.
    {"door", {760, 100, 186}, 0, {}},
    // From the start: a half-size door sprite, the panel covering the farther speckled stone, and
    // the metal plate half hidden by a pillar.
    {"sprites",
     {160, 160, 0},
     4,
     {{400, 180, 8, 0, 0, 0}, {600, 130, 9, 0, 0, 0}, {560, 282, 4, 0, 0, 0}, {300, 120, 5, 32768, 0, 0}}},
};

class RenderGolden : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
        GenerateTextures();
        RebuildTextureColumns();
        LoadDefaultMap();
    }
};

}  // namespace

TEST_F(RenderGolden, BuiltInLevelFramesMatchTheReviewedPictures) {
    for (const GoldenScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        PlayerState = scene.pose;
        spriteCount = scene.spriteCount;
        for (int32_t i = 0; i < scene.spriteCount; ++i) {
            SpriteList[i] = scene.sprites[i];
        }
        RenderWalls();

        ExpectMatchesGoldenPicture(std::string("render_") + scene.name + ".png", Framebuffer,
                                   kScreenWidth, kScreenHeight, 1);
    }
}
