// scenes.cpp -- the three fixed scenes every benchmark and instruction count measures
#include "bench/scenes.h"

#include <algorithm>
#include <cstring>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "world/map_file.h"

namespace {

// Turns a scene name into a scene, arranges the player and sprites for it, and works out how many
// texels its sprites cost. Placing a scene writes the shared engine records. The count reads those
// records back together with DepthBuffer, so a frame has to be drawn between the two steps.
struct SceneName {
    BenchScene scene;
    const char* name;
};

constexpr SceneName kSceneNames[] = {
    {BenchScene::kStart, "start"},
    {BenchScene::kNearWall, "near_wall"},
    {BenchScene::kSprites, "sprites_32"},
};

}  // namespace

// Compares whole names, case included. On a miss scene keeps the value it had.
bool ParseBenchScene(const char* name, BenchScene& scene) {
    for (const SceneName& entry : kSceneNames) {
        if (std::strcmp(entry.name, name) == 0) {
            scene = entry.scene;
            return true;
        }
    }
    return false;
}

void PlaceBenchScene(BenchScene scene) {
    switch (scene) {
    case BenchScene::kNearWall:
        // Angle 256 is half a turn, so the view runs towards smaller x; the border cell ends at x
        // = 64, and 72 - 64 leaves the eight units.
        PlayerState = {72, 160, 256};
        break;
    case BenchScene::kSprites: {
        // Four rows of eight sprites from the start towards the wooden wall, all inside the
        // view: the nearer ones overdraw the farther ones, and some stand beyond the fog.
        constexpr uint32_t kSlots[] = {1, 2, 3, 4, 5, 7, 8, 9};
        constexpr int32_t kPerRow = 8;
        spriteCount = kMaxSprites;
        for (int32_t i = 0; i < kMaxSprites; ++i) {
            const int32_t depthStep = i % kPerRow;
            const int32_t row = i / kPerRow;
            // Sprite 9 has depthStep 1 and row 1, so it stands at (460, 145). Seen from (160, 160)
            // at angle 0, the depths run from 200 to 900.
            SpriteList[i] = {360 + depthStep * 100, 100 + row * 40 + depthStep * 5, kSlots[depthStep],
                             kFixedOne / 2, 0, 0};
        }
        break;
    }
    // Changes nothing: the pose and sprites stay as the caller left them.
    case BenchScene::kStart:
        break;
    }
}

int64_t CountDrawnSpriteTexels() {
    // Negating the angle flips only the sine, so depth is the distance along the view direction
    // and lateral the offset to its right.
    const uint32_t cameraAngle = (0u - static_cast<uint32_t>(PlayerState.angle)) & kAngleMask;
    const int64_t camCos = CosTable[cameraAngle];
    const int64_t camSin = SinTable[cameraAngle];
    int64_t texels = 0;
    for (int32_t i = 0; i < spriteCount; ++i) {
        const SpriteRecord& sprite = SpriteList[i];
        const int64_t dx = int64_t{sprite.x} - PlayerState.x;
        const int64_t dy = int64_t{sprite.y} - PlayerState.y;
        const int64_t depth = ((dx * camCos) >> 16) - ((dy * camSin) >> 16);
        // Also keeps the divisions below away from zero and negative depths.
        if (depth <= 8) {
            continue;
        }
        const int64_t lateral = ((dx * camSin) >> 16) + ((dy * camCos) >> 16);
        const int64_t screenX = lateral * 239 / depth + kScreenWidth / 2;
        const int64_t scale = sprite.scale == 0 ? kFixedOne : sprite.scale;
        // At depth 200 and half scale: 15296 / 200 = 76, halved to 38. With a lateral of -60 the
        // sprite covers columns 70 to 107 and rows 101 to 139.
        const int64_t size = std::max<int64_t>(((15296 / depth) * scale) >> 16, 1);
        const int64_t left = screenX - size / 2;
        const int64_t top = 120 + size / 2 - size;
        const int64_t rows = std::min<int64_t>(120 + size / 2, kScreenHeight - 1) - std::max<int64_t>(top, 0) + 1;
        for (int64_t c = std::max<int64_t>(left, 0); c <= std::min<int64_t>(left + size - 1, kScreenWidth - 1); ++c) {
            // Tested per column against the wall only, so texels of overlapping sprites count once
            // for each sprite.
            if (depth < DepthBuffer[c]) {
                texels += rows;
            }
        }
    }
    return texels;
}
