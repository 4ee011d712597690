// synth_test.cpp -- the synthesiser: lengths, envelope, loudness and ranges of its numbers
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/fixed_math.h"
#include "sound/synth.h"

namespace {

// The fixture builds the trig tables before each test, then makes sounds from recipes and measures
// them. Made hands Synthesize a buffer filled with 12345 and cuts it to the count that comes back,
// so a sample counted but not written would show up as a loud, non-zero value. Peak reduces a
// sound, or a slice of one, to its largest magnitude, which the tests hold against bounds worked
// out from the recipe.
class SynthTest : public ::testing::Test {
protected:
    void SetUp() override { BuildTrigTables(); }

    static std::vector<int16_t> Made(const SynthRecipe& recipe, int32_t capacity = 48000) {
        std::vector<int16_t> samples(static_cast<size_t>(capacity), 12345);
        samples.resize(static_cast<size_t>(Synthesize(recipe, samples.data(), capacity)));
        return samples;
    }

    static int32_t Peak(const std::vector<int16_t>& samples) {
        int32_t peak = 0;
        for (int16_t sample : samples) {
            // Widened to 32 bits, -32768 has the magnitude 32768, which int16_t can't hold.
            peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
        }
        return peak;
    }
};

TEST_F(SynthTest, EveryWaveLastsItsLengthAndPeaksNearItsVolume) {
    for (int32_t wave = 0; wave < kWaveCount; ++wave) {
        const std::vector<int16_t> samples = Made({wave, 440, 440, 100, 0, 50});
        ASSERT_EQ(samples.size(), 100u * kSamplesPerMs) << "wave " << wave;
        // Half volume allows a peak of 16383, and a wave that stays at or below 8191 would be too
        // quiet.
        EXPECT_LE(Peak(samples), 32767 / 2) << "wave " << wave;
        EXPECT_GT(Peak(samples), 32767 / 4) << "wave " << wave;
    }
}

TEST_F(SynthTest, TheSameRecipeGivesTheSameSamples) {
    const SynthRecipe recipe{kWaveNoise, 900, 200, 80, 5, 70};
    EXPECT_EQ(Made(recipe), Made(recipe));
}

TEST_F(SynthTest, TheAttackRisesFromSilenceAndTheEndFadesToIt) {
    const std::vector<int16_t> samples = Made({kWaveSquare, 100, 100, 200, 50, 100});
    EXPECT_EQ(samples.front(), 0);
    const auto quarter = static_cast<ptrdiff_t>(samples.size() / 4);
    // The first 48 samples are 1 ms of a 50 ms attack: a steady rise reaches about 32767 / 50 =
    // 655 by then. The second quarter of 200 ms starts at 50 ms, just where the attack is over.
    EXPECT_LT(Peak({samples.begin(), samples.begin() + 48}), 1000);
    EXPECT_GT(Peak({samples.begin() + quarter, samples.begin() + 2 * quarter}), 20000);
    EXPECT_LT(Peak({samples.end() - 48, samples.end()}), 1000);
}

TEST_F(SynthTest, NumbersOutOfRangeAreBroughtIntoIt) {
    struct Case {
        SynthRecipe given;
        SynthRecipe clamped;
    };
    // The attack is limited by the length after that has been clamped: a length of 0 becomes 1, so
    // an attack of 5 becomes 1 too.
    const Case cases[] = {
        {{-1, 0, 99999, 0, 5, -3}, {0, 1, kSynthMaxHz, 1, 1, 0}},
        {{kWaveCount, 440, 440, 5000, 6000, 101}, {kWaveCount - 1, 440, 440, kSynthMaxMs, kSynthMaxMs, 100}},
        {{kWaveSine, 440, 220, 100, 10, 50}, {kWaveSine, 440, 220, 100, 10, 50}},
    };
    for (const Case& c : cases) {
        const SynthRecipe got = ClampedRecipe(c.given);
        EXPECT_EQ(got.wave, c.clamped.wave);
        EXPECT_EQ(got.startHz, c.clamped.startHz);
        EXPECT_EQ(got.endHz, c.clamped.endHz);
        EXPECT_EQ(got.lengthMs, c.clamped.lengthMs);
        EXPECT_EQ(got.attackMs, c.clamped.attackMs);
        EXPECT_EQ(got.volume, c.clamped.volume);
    }
}

TEST_F(SynthTest, TheCapacityCutsTheSoundAndVolumeZeroIsSilent) {
    EXPECT_EQ(Made({kWaveSine, 440, 440, 1000, 0, 100}, 100).size(), 100u);
    EXPECT_EQ(Peak(Made({kWaveNoise, 440, 440, 100, 0, 0})), 0);
}

}  // namespace
