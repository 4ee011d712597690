// ogg_clip_test.cpp -- Ogg Vorbis files: decoded to the mixer's rate, refused when broken, the music streamed
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fixed_math.h"
#include "sound/mixer.h"
#include "sound/ogg_clip.h"
#include "sound/sound_bank.h"
#include "sound/synth.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/game_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A quarter second of a 440 Hz sine at half of full scale, in stereo at 44,100 Hz.
Bytes ToneFile() {
    std::ifstream in(std::string(MURVO_TEST_DATA_DIR) + "/sounds/tone.ogg", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t Peak(const int16_t* samples, int32_t length) {
    int32_t peak = 0;
    for (int32_t i = 0; i < length; ++i) {
        peak = std::max(peak, std::abs(static_cast<int32_t>(samples[i])));
    }
    return peak;
}

class OggClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }
    void TearDown() override {
        CloseOggMusic();
        ResetEngineState();
        GenerateSounds();
    }
};

TEST_F(OggClipTest, AFileIsResampledToTheMixersRateAndMixedToOne) {
    const Bytes tone = ToneFile();
    ASSERT_FALSE(tone.empty());
    std::vector<int16_t> clip(kSoundCapacity);
    const OggReport report = ReadOggClipFromBytes(tone.data(), tone.size(), clip.data(), kSoundCapacity);
    ASSERT_EQ(report.outcome, OggOutcome::kLoaded);
    EXPECT_NEAR(report.length, kSampleRate / 4, kSampleRate / 100);
    EXPECT_NEAR(Peak(clip.data(), report.length), 16384, 1000);
    // A shorter room cuts the sound.
    const OggReport cut = ReadOggClipFromBytes(tone.data(), tone.size(), clip.data(), 100);
    EXPECT_EQ(cut.length, 100);
}

TEST_F(OggClipTest, BrokenFilesAreRefused) {
    const Bytes tone = ToneFile();
    Bytes spoiled = tone;
    for (size_t i = 40; i < 200 && i < spoiled.size(); ++i) {
        spoiled[i] = static_cast<uint8_t>(spoiled[i] ^ 0x5A);
    }
    const struct {
        const char* name;
        Bytes bytes;
        OggOutcome outcome;
    } cases[] = {
        {"empty", {}, OggOutcome::kNotVorbis},
        {"a WAVE file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, OggOutcome::kNotVorbis},
        {"headers cut", Bytes(tone.begin(), tone.begin() + 60), OggOutcome::kNotVorbis},
        {"headers spoiled", spoiled, OggOutcome::kNotVorbis},
    };
    for (const auto& c : cases) {
        int16_t clip[64];
        const OggReport report = ReadOggClipFromBytes(c.bytes.data(), c.bytes.size(), clip, 64);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.length, 0) << c.name;
    }
}

// A mounted game file's .ogg files are read from memory: an event's sound and the streamed music.
TEST_F(OggClipTest, AMountedGameFilesOggFilesAreItsSoundsAndMusic) {
    GenerateSounds();
    const std::vector<uint8_t> tone = ToneFile();
    GameFileContents game;
    game.entries.push_back({"assets/sounds/bump.ogg", tone});
    game.entries.push_back({"assets/sounds/music.ogg", tone});
    {
        ScratchDir dir;
        MountGameFile(&game);
        LoadSoundFiles();
        EXPECT_NEAR(EventSound(kSoundBump).length, kSampleRate / 4, kSampleRate / 100);
        EXPECT_TRUE(OggMusicOpen());
        CloseOggMusic();
        MountGameFile(nullptr);
    }
    GenerateSounds();
}

// An event's .ogg is its sound when no .wav is there; music.ogg is streamed and starts again after
// its end, while a broken one leaves the generated music.
TEST_F(OggClipTest, OggFilesAreSoundsAndTheMusicStreams) {
    GenerateSounds();
    const int32_t generatedMusic = MusicLoop().length;
    {
        ScratchDir dir;
        dir.WriteFile("assets/sounds/bump.ogg", ToneFile());
        dir.WriteFile("assets/sounds/music.ogg", ToneFile());
        LoadSoundFiles();
        EXPECT_NEAR(EventSound(kSoundBump).length, kSampleRate / 4, kSampleRate / 100);
        ASSERT_TRUE(OggMusicOpen());
        EXPECT_EQ(SoundMixer.musicStreamed, 1);
        SoundMixer.volume = kMaxVolume;
        SoundMixer.musicVolume = kMaxVolume;
        // A second and a half of mixing goes round the quarter-second file six times.
        std::vector<int16_t> mixed(static_cast<size_t>(kSampleRate / 2) * 3 * 2);
        MixSamples(mixed.data(), static_cast<int32_t>(mixed.size() / 2));
        EXPECT_GT(Peak(mixed.data() + mixed.size() - 2000, 2000), 8000);
        EXPECT_TRUE(OggMusicOpen());
        // Windows keeps a file that is open for reading from being replaced.
        CloseOggMusic();
        dir.WriteFile("assets/sounds/music.ogg", Bytes{'O', 'g', 'g', 'S', 1, 2, 3});
        LoadSoundFiles();
    }
    EXPECT_FALSE(OggMusicOpen());
    EXPECT_EQ(SoundMixer.musicStreamed, 0);
    EXPECT_EQ(SoundMixer.music.length, generatedMusic);
}

// A stretch of the file that gives no sound is silence, read a piece per call of the mix, until
// the music starts again.
TEST_F(OggClipTest, AStretchWithoutSoundIsSilenceAPieceAtATime) {
    ScratchDir dir;
    Bytes file = ToneFile();
    file.resize(file.size() + 1024 * 1024, 0);
    dir.WriteFile("assets/sounds/music.ogg", file);
    ASSERT_TRUE(OpenOggMusic("assets\\sounds\\music.ogg"));
    constexpr int32_t kPiece = 512;
    std::vector<int16_t> piece(kPiece);
    int32_t pieces = 0;
    // The quarter second of sound, then silence while the zeros are read.
    while (pieces < kSampleRate / 4 / kPiece + 1) {
        StreamOggMusic(piece.data(), kPiece);
        ++pieces;
    }
    StreamOggMusic(piece.data(), kPiece);
    EXPECT_EQ(Peak(piece.data(), kPiece), 0);
    int32_t silent = 0;
    while (Peak(piece.data(), kPiece) == 0 && silent < 1000) {
        StreamOggMusic(piece.data(), kPiece);
        ++silent;
    }
    EXPECT_GE(silent, 1);
    EXPECT_TRUE(OggMusicOpen());
    EXPECT_LT(silent, 1000);
}

}  // namespace
