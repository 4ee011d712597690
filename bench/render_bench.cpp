// render_bench.cpp -- the cost of the 3D view (walls and sprites), of the HUD and of the floor
// kernel on the three fixed scenes, and of the 4x upscale that presents a frame
#include <benchmark/benchmark.h>

#include "bench/floor_kernel.h"
#include "bench/scenes.h"
#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "platform/upscale.h"
#include "render/walls.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Built-in level and generated textures, as the game starts without asset files.
void PrepareScene(BenchScene scene) {
    BuildTrigTables();
    GenerateTextures();
    RebuildTextureColumns();
    LoadDefaultMap();
    PlaceBenchScene(scene);
}

void BM_RenderWalls(benchmark::State& state, BenchScene scene) {
    PrepareScene(scene);
    for (auto _ : state) {
        RenderWalls();
        benchmark::DoNotOptimize(Framebuffer);
        benchmark::ClobberMemory();
    }
}

void BM_DrawHud(benchmark::State& state, BenchScene scene) {
    PrepareScene(scene);
    InputState.minimapVisible = 1;
    RenderWalls();
    for (auto _ : state) {
        DrawHud();
        benchmark::DoNotOptimize(Framebuffer);
        benchmark::ClobberMemory();
    }
}

// The limit of the wall pass: the background and the scene's slice spans, texels copied unshaded.
void BM_FloorKernel(benchmark::State& state, BenchScene scene) {
    PrepareScene(scene);
    RenderWalls();
    static SceneSpans spans;
    MeasureSceneSpans(spans);
    for (auto _ : state) {
        DrawFloorKernel(spans);
        benchmark::DoNotOptimize(Framebuffer);
        benchmark::ClobberMemory();
    }
}

// The SDL layer's presentation: the start picture enlarged 4x into a 1280 x 960 surface.
void BM_Upscale4x(benchmark::State& state) {
    constexpr int32_t kScale = 4;
    PrepareScene(BenchScene::kStart);
    RenderWalls();
    DrawHud();
    static uint32_t client[kScreenWidth * kScale * kScreenHeight * kScale];
    for (auto _ : state) {
        UpscaleNearest({Framebuffer, kScreenWidth, kScreenHeight}, kScale,
                       {client, kScreenWidth * kScale, kScreenHeight * kScale, kScreenWidth * kScale * 4}, 0, 0);
        benchmark::DoNotOptimize(client);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Upscale4x);
BENCHMARK_CAPTURE(BM_RenderWalls, start, BenchScene::kStart);
BENCHMARK_CAPTURE(BM_RenderWalls, near_wall, BenchScene::kNearWall);
BENCHMARK_CAPTURE(BM_RenderWalls, sprites_32, BenchScene::kSprites);
BENCHMARK_CAPTURE(BM_DrawHud, start, BenchScene::kStart);
BENCHMARK_CAPTURE(BM_DrawHud, near_wall, BenchScene::kNearWall);
BENCHMARK_CAPTURE(BM_DrawHud, sprites_32, BenchScene::kSprites);
BENCHMARK_CAPTURE(BM_FloorKernel, start, BenchScene::kStart);
BENCHMARK_CAPTURE(BM_FloorKernel, near_wall, BenchScene::kNearWall);
BENCHMARK_CAPTURE(BM_FloorKernel, sprites_32, BenchScene::kSprites);

BENCHMARK_MAIN();
