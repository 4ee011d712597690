// sound_bench.cpp -- the cost of mixing one frame of sound with 0, 1, 4 and 8 voices playing
#include <benchmark/benchmark.h>

#include "bench/sound_scene.h"
#include "sound/mixer.h"

namespace {

int16_t Mixed[kBenchMixFrames * 2];

void BM_MixFrame(benchmark::State& state) {
    const auto voices = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        StartBenchVoices(voices);
        state.ResumeTiming();
        MixSamples(Mixed, kBenchMixFrames);
        benchmark::DoNotOptimize(Mixed);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_MixFrame)->Arg(0)->Arg(1)->Arg(4)->Arg(8);

BENCHMARK_MAIN();
