// mixer_test.cpp -- voices, the ninth sound, saturation, volume, mute and the music loop
#include <gtest/gtest.h>

#include <vector>

#include "sound/mixer.h"

namespace {

class MixerTest : public ::testing::Test {
protected:
    // Full volume lets the tests read a voice's gains straight from the output.
    void SetUp() override { SoundMixer = kInitialSoundMixer; SoundMixer.volume = kMaxVolume; }
    void TearDown() override { SoundMixer = kInitialSoundMixer; }

    static std::vector<int16_t> Mix(int32_t frames) {
        // Filled with 1 so that a sample the mixer fails to write shows up instead of passing for
        // silence.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 1);
        MixSamples(out.data(), frames);
        return out;
    }
};

const int16_t kLoud[] = {30000, 30000, -30000, -30000};
const int16_t kQuiet[] = {100, 200, 300};

// The clip has three samples and four frames are mixed, so the last frame is silent. Half gain on
// the right turns 100 into 50. A clip length of 0 then marks the voice as free.
TEST_F(MixerTest, AVoicePlaysAtItsGainsThenFallsSilent) {
    StartVoice(SoundClip{kQuiet, 3}, kUnityGain, kUnityGain / 2);
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{100, 50, 200, 100, 300, 150, 0, 0}));
    EXPECT_EQ(SoundMixer.voices[0].clip.length, 0);
}

// Two voices add up to 60000, which is held at 32767; wrapped to 16 bits it would be -5536.
TEST_F(MixerTest, SumsSaturateInsteadOfWrapping) {
    StartVoice(SoundClip{kLoud, 4}, kUnityGain, kUnityGain);
    StartVoice(SoundClip{kLoud, 4}, kUnityGain, kUnityGain);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{32767, 32767, 32767, 32767}));
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{-32768, -32768, -32768, -32768}));
}

TEST_F(MixerTest, ANinthSoundTakesTheOldestVoice) {
    for (int32_t i = 0; i < kMaxVoices; ++i) {
        StartVoice(SoundClip{kQuiet, 3}, kUnityGain, kUnityGain);
    }
    Mix(1);  // every voice moves on, so a restarted one shows as back at the start
    StartVoice(SoundClip{kLoud, 4}, kUnityGain, kUnityGain);
    EXPECT_EQ(SoundMixer.voices[0].clip.samples, kLoud);
    EXPECT_EQ(SoundMixer.voices[0].position, 0);
    // Voice 0 is now the newest, so the next sound must take voice 1. The rest keep their clip and
    // their position of 1.
    StartVoice(SoundClip{kLoud, 4}, kUnityGain, kUnityGain);
    EXPECT_EQ(SoundMixer.voices[1].clip.samples, kLoud);
    for (int32_t i = 2; i < kMaxVoices; ++i) {
        EXPECT_EQ(SoundMixer.voices[i].clip.samples, kQuiet);
        EXPECT_EQ(SoundMixer.voices[i].position, 1);
    }
}

TEST_F(MixerTest, VolumeScalesAndMuteSilencesEverySound) {
    struct Case {
        int32_t volume;
        uint8_t muted;
        int16_t first;
    };
    const Case cases[] = {{100, 0, 300}, {50, 0, 150}, {0, 0, 0}, {100, 1, 0}};
    for (const Case& c : cases) {
        SoundMixer = kInitialSoundMixer;
        SoundMixer.volume = c.volume;
        SoundMixer.muted = c.muted;
        // A voice keeps the pointer and makes no copy, so the clip has to outlive the Mix call.
        const int16_t clip[] = {300};
        StartVoice(SoundClip{clip, 1}, kUnityGain, kUnityGain);
        StartMusic(SoundClip{clip, 1});
        // With the music at 0 only the voice is heard: 300 at volume 50 gives 150, and full volume
        // gives 300 rather than 600.
        SoundMixer.musicVolume = 0;
        EXPECT_EQ(Mix(1), (std::vector<int16_t>{c.first, c.first})) << "volume " << c.volume;
    }
}

TEST_F(MixerTest, TheMusicLoopsAtItsOwnVolume) {
    SoundMixer.musicVolume = 50;
    StartMusic(SoundClip{kQuiet, 3});
    // Half volume turns 100, 200, 300 into 50, 100, 150, and the fourth frame is back at the first
    // sample.
    EXPECT_EQ(Mix(5), (std::vector<int16_t>{50, 50, 100, 100, 150, 150, 50, 50, 100, 100}));
}

}  // namespace
