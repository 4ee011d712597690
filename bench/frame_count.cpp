// frame_count.cpp -- murvo-frame-count: runs frames of one scene for an instruction counter
// instruction_counts.sh runs it under callgrind, collecting only inside MeasuredFrames (less the
// presentation), MeasuredFloorKernel, MeasuredUpscale or MeasuredMix; everything before them is
// start-up and a warm-up frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_loop.h"
#include "app/startup.h"
#include "bench/floor_kernel.h"
#include "bench/scenes.h"
#include "bench/sound_scene.h"
#include "platform/headless.h"
#include "platform/upscale.h"
#include "sound/mixer.h"

namespace {

constexpr int kBadArguments = 2;
constexpr const char kUsage[] = "usage: murvo-frame-count start|near_wall|sprites_32 [--floor | --upscale | --mix VOICES] [--frames N] [--sprite-texels]";

constexpr int32_t kUpscale = 4;

SceneSpans Spans;
// The window surface the SDL layer presents into: the client area, 4 bytes a pixel.
uint32_t ClientPixels[kScreenWidth * kUpscale * kScreenHeight * kUpscale];
int16_t Mixed[kBenchMixFrames * 2];

}  // namespace

[[gnu::noinline]] void MeasuredFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        RunFrame();
    }
}

[[gnu::noinline]] void MeasuredFloorKernel(int frames) {
    for (int i = 0; i < frames; ++i) {
        DrawFloorKernel(Spans);
    }
}

[[gnu::noinline]] void MeasuredUpscale(int frames) {
    for (int i = 0; i < frames; ++i) {
        UpscaleNearest({Framebuffer, kScreenWidth, kScreenHeight}, kUpscale,
                       {ClientPixels, kScreenWidth * kUpscale, kScreenHeight * kUpscale,
                        kScreenWidth * kUpscale * 4},
                       0, 0);
    }
}

// A frame's sound each time, the voices restarted first so that all of them play throughout.
[[gnu::noinline]] void MeasuredMix(int frames, int32_t voices) {
    for (int i = 0; i < frames; ++i) {
        StartBenchVoices(voices);
        MixSamples(Mixed, kBenchMixFrames);
    }
}

int main(int argc, char** argv) {
    BenchScene scene{};
    if (argc < 2 || !ParseBenchScene(argv[1], scene)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return kBadArguments;
    }
    bool floor = false;
    bool upscale = false;
    bool spriteTexels = false;
    int32_t mixVoices = -1;
    int frames = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--floor") == 0) {
            floor = true;
        } else if (std::strcmp(argv[i], "--upscale") == 0) {
            upscale = true;
        } else if (std::strcmp(argv[i], "--mix") == 0 && i + 1 < argc) {
            mixVoices = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--sprite-texels") == 0) {
            spriteTexels = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "%s\n", kUsage);
            return kBadArguments;
        }
    }
    if (frames < 1 || mixVoices > kMaxVoices) {
        std::fprintf(stderr, "%s\n", kUsage);
        return kBadArguments;
    }

    HeadlessReset();
    StartUp();
    PlaceBenchScene(scene);
    // The warm-up frame: whatever a first frame does once is not counted.
    RunFrame();
    if (spriteTexels) {
        std::printf("%lld\n", static_cast<long long>(CountDrawnSpriteTexels()));
    }
    if (floor) {
        MeasureSceneSpans(Spans);
        MeasuredFloorKernel(frames);
    } else if (upscale) {
        MeasuredUpscale(frames);
    } else if (mixVoices >= 0) {
        MeasuredMix(frames, mixVoices);
    } else {
        MeasuredFrames(frames);
    }
    return 0;
}
