// synth.cpp -- oscillators from the engine's sine table and a phase counter, with a glide and an envelope
#include "sound/synth.h"

#include "core/fixed_math.h"

namespace {

constexpr int32_t kFullScale = 32767;
// The 32-bit phase's top 9 bits index the 512-entry sine table.
constexpr int32_t kPhaseToAngleShift = 32 - 9;
static_assert(kAngleCount == 512);

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// One step of a 32-bit xorshift: the same noise on every machine.
uint32_t NextNoise(uint32_t state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The phase step of `hz` per sample: hz / kSampleRate of a whole turn of 2^32.
uint32_t PhaseStep(int32_t hz) {
    return static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / kSampleRate);
}

// The waveform at `phase`, in Fixed16 (-1.0 .. 1.0).
Fixed16 WaveAt(int32_t wave, uint32_t phase, int32_t noiseLevel) {
    switch (wave) {
        case kWaveSquare:
            return (phase & 0x80000000u) != 0 ? -kFixedOne : kFixedOne;
        case kWaveTriangle: {
            // Up over the first half turn, down over the second.
            const int32_t rising = static_cast<int32_t>(phase >> 15);  // 0 .. 2^17 - 1
            const int32_t level = rising < (1 << 16) ? rising : (1 << 17) - rising;
            return level * 2 - kFixedOne;
        }
        case kWaveNoise:
            return noiseLevel;
        default:
            return SinTable[phase >> kPhaseToAngleShift];
    }
}

}  // namespace

SynthRecipe ClampedRecipe(const SynthRecipe& recipe) {
    const int32_t length = Clamp(recipe.lengthMs, 1, kSynthMaxMs);
    return SynthRecipe{Clamp(recipe.wave, 0, kWaveCount - 1),
                       Clamp(recipe.startHz, 1, kSynthMaxHz),
                       Clamp(recipe.endHz, 1, kSynthMaxHz),
                       length,
                       Clamp(recipe.attackMs, 0, length),
                       Clamp(recipe.volume, 0, 100)};
}

int32_t Synthesize(const SynthRecipe& given, int16_t* out, int32_t capacity) {
    const SynthRecipe recipe = ClampedRecipe(given);
    const int32_t length = Clamp(recipe.lengthMs * kSamplesPerMs, 0, capacity);
    const int32_t attack = recipe.attackMs * kSamplesPerMs;
    const int64_t peak = static_cast<int64_t>(kFullScale) * recipe.volume / 100;
    uint32_t phase = 0;
    uint32_t noise = 0x2545F491u;
    int32_t noiseLevel = 0;
    for (int32_t i = 0; i < length; ++i) {
        // Loudness in 1/65536: a straight rise to the peak, then a straight fall to nothing.
        const int64_t envelope = i < attack ? (static_cast<int64_t>(i) << 16) / attack
                                            : (static_cast<int64_t>(length - i) << 16) /
                                                  (length - attack);
        const int64_t value = static_cast<int64_t>(WaveAt(recipe.wave, phase, noiseLevel)) *
                              peak * envelope >> 32;
        out[i] = static_cast<int16_t>(value);
        const int32_t hz = recipe.startHz +
                           static_cast<int32_t>(static_cast<int64_t>(recipe.endHz - recipe.startHz) *
                                                i / length);
        const uint32_t next = phase + PhaseStep(hz);
        if (next < phase) {
            noise = NextNoise(noise);
            noiseLevel = static_cast<int32_t>(noise >> 15) - kFixedOne;
        }
        phase = next;
    }
    return length;
}
