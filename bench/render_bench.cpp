// render_bench.cpp -- the cost of the 3D view (walls and sprites), of the HUD and of the floor
// kernel on the three fixed scenes
#include <benchmark/benchmark.h>

#include "bench/floor_kernel.h"
#include "bench/scenes.h"
#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "render/walls.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Built-in level and generated textures, as the game starts without asset files.
void PrepareScene(BenchScene scene) {
    BuildTrigTables();
    GenerateTextures();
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

}  // namespace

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
