// golden_pictures_test.cpp -- the font sheet and the start-up HUD, compared with reviewed PNGs
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
#include "tests/support/engine_reset.h"
#include "tests/support/golden_picture.h"
#include "world/map_grid.h"

namespace {

// Golden files are stored enlarged so that a reviewer sees every pixel.
constexpr int32_t kGoldenScale = 4;

class GoldenPictures : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
};

std::vector<uint32_t> CopyRegion(int32_t width, int32_t height) {
    std::vector<uint32_t> region(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            region[static_cast<size_t>(y) * width + x] = Framebuffer[y * kScreenWidth + x];
        }
    }
    return region;
}

void ExpectMatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels,
                         int32_t width, int32_t height) {
    ExpectMatchesGoldenPicture(name, pixels.data(), width, height, kGoldenScale);
}

}  // namespace

// All 256 glyphs in 16 rows of 16, each on a grey 8 x 8 cell so the design grid and the
// shadow show; row i holds the codes 16i to 16i + 15.
TEST_F(GoldenPictures, FontSheet) {
    constexpr int32_t kPitch = 12;
    constexpr int32_t kMargin = 2;
    for (int32_t code = 0; code < 256; ++code) {
        const int32_t x = kMargin + (code % 16) * kPitch;
        const int32_t y = kMargin + (code / 16) * kPitch;
        FillBox(x, y, 8, 8, 0x00404040u);
        DrawGlyph(x, y, code, 0x00FFFFFFu);
    }
    const int32_t size = 16 * kPitch;
    ExpectMatchesGolden("font_sheet.png", CopyRegion(size, size), size, size);
}

TEST_F(GoldenPictures, HudAtStart) {
    BuildTrigTables();
    LoadDefaultMap();
    FillBox(0, 0, kScreenWidth, kScreenHeight / 2, SceneColors.ceilingColor);
    FillBox(0, kScreenHeight / 2, kScreenWidth, kScreenHeight / 2, SceneColors.floorColor);
    DrawHud();
    ExpectMatchesGolden("hud_start.png", CopyRegion(kScreenWidth, kScreenHeight), kScreenWidth,
                        kScreenHeight);
}
