// synth.h -- the small synthesiser: a sound from a few numbers, in integers
#pragma once

#include <cstdint>

inline constexpr int32_t kSampleRate = 48000;
inline constexpr int32_t kSamplesPerMs = kSampleRate / 1000;
static_assert(kSamplesPerMs * 1000 == kSampleRate, "a millisecond is a whole number of samples");

enum SynthWave : int32_t {
    kWaveSine,
    kWaveSquare,
    kWaveTriangle,
    kWaveNoise,  // a new random level at every period of the pitch: a pitched rustle
    kWaveCount,
};

// What a generated sound is made from. The pitch glides in a straight line from startHz to
// endHz; the loudness rises over attackMs and falls to nothing at lengthMs.
struct SynthRecipe {
    int32_t wave;
    int32_t startHz;
    int32_t endHz;
    int32_t lengthMs;
    int32_t attackMs;
    int32_t volume;  // 0..100 of full scale
};

// The waves' names, in wave order, as a level's sound lines write them.
inline constexpr const char* kSynthWaveNames[kWaveCount] = {"sine", "square", "triangle", "noise"};

inline constexpr int32_t kSynthMaxHz = 20000;
inline constexpr int32_t kSynthMaxMs = 1000;

// The recipe with every number brought into its range.
SynthRecipe ClampedRecipe(const SynthRecipe& recipe);

// Writes the recipe's mono samples at kSampleRate into `out`, at most `capacity` of them, and
// returns how many. The same recipe gives the same samples on every machine.
int32_t Synthesize(const SynthRecipe& recipe, int16_t* out, int32_t capacity);
