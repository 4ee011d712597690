// sound_scene.h -- the fixed mix every sound benchmark and instruction count measures
#pragma once

#include <cstdint>

// One frame of sound: 16 ms of stereo at the mixer's rate.
inline constexpr int32_t kBenchMixFrames = 16 * 48;

// The generated sounds made, the music off, and `voices` voices each at the start of a long
// clip at uneven gains, so every voice plays for the whole of a frame's mix.
void StartBenchVoices(int32_t voices);
