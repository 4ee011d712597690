// render_bench.cpp -- the cost of the 3D view (walls and sprites) and of the HUD on three fixed scenes
#include <benchmark/benchmark.h>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "render/walls.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

enum SceneId : int64_t {
    kSceneStart = 0,
    kSceneNearWall = 1,
    kSceneSprites = 2,
};

// Built-in level and generated textures, as the game starts without asset files.
void PrepareScene(int64_t scene) {
    BuildTrigTables();
    GenerateTextures();
    LoadDefaultMap();
    switch (scene) {
    case kSceneNearWall:
        // Eight units from the border: every column is a full-height slice.
        PlayerState = {72, 160, 256};
        break;
    case kSceneSprites: {
        // Four rows of eight half-size sprites from the start towards the wooden wall, all inside
        // the view: the nearer ones overdraw the farther ones, and some stand beyond the fog.
        constexpr uint32_t kSlots[] = {1, 2, 3, 4, 5, 7, 8, 9};
        spriteCount = kMaxSprites;
        for (int32_t i = 0; i < kMaxSprites; ++i) {
            const int32_t depthStep = i % 8;
            const int32_t row = i / 8;
            SpriteList[i] = {360 + depthStep * 100, 100 + row * 40 + depthStep * 5, kSlots[depthStep],
                             kFixedOne / 2, 0, 0};
        }
        break;
    }
    default:
        break;
    }
}

void BM_RenderWalls(benchmark::State& state, int64_t scene) {
    PrepareScene(scene);
    for (auto _ : state) {
        RenderWalls();
        benchmark::DoNotOptimize(Framebuffer);
        benchmark::ClobberMemory();
    }
}

void BM_DrawHud(benchmark::State& state, int64_t scene) {
    PrepareScene(scene);
    InputState.minimapVisible = 1;
    RenderWalls();
    for (auto _ : state) {
        DrawHud();
        benchmark::DoNotOptimize(Framebuffer);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_RenderWalls, start, kSceneStart);
BENCHMARK_CAPTURE(BM_RenderWalls, near_wall, kSceneNearWall);
BENCHMARK_CAPTURE(BM_RenderWalls, sprites_32, kSceneSprites);
BENCHMARK_CAPTURE(BM_DrawHud, start, kSceneStart);
BENCHMARK_CAPTURE(BM_DrawHud, near_wall, kSceneNearWall);
BENCHMARK_CAPTURE(BM_DrawHud, sprites_32, kSceneSprites);

BENCHMARK_MAIN();
