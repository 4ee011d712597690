// wave_clip_test.cpp -- WAVE files into clips: formats, mixing, resampling, cutting and every refusal
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fixed_math.h"
#include "sound/mixer.h"
#include "sound/sound_bank.h"
#include "sound/synth.h"
#include "sound/wave_clip.h"
#include "tests/support/scratch_dir.h"
#include "world/game_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tests build WAVE files in memory, from little-endian numbers through chunks to whole files,
// and compare what ReadWaveClipFromBytes makes of them with samples worked out by hand. The later
// tests go through the sound bank instead: GenerateSounds runs first, LoadSoundFiles then replaces
// what it can, and EventSound and MusicLoop show the result. The bank is shared by the whole
// process, so these tests end with GenerateSounds to leave no loaded sound behind for the next
// one.
void Put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// The id is four characters without a terminator, and the size counts the body without its
// padding. An odd body gets one zero byte so that the next chunk starts at an even offset: a body
// of 3 bytes is written as 4 + 4 + 3 + 1 = 12.
void PutChunk(Bytes& bytes, const char* id, const Bytes& body) {
    bytes.insert(bytes.end(), id, id + 4);
    Put32(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        bytes.push_back(0);
    }
}

struct Format {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    // An int, since -1 lies outside the 16-bit field and so leaves 0 free as a block align that a
    // test can ask for.
    int blockAlign = -1;  // -1: as the channels and bits make it
};

// The body is 16 bytes long. Stereo at 48000 Hz and 16 bits gives 192000 bytes a second and a
// block align of 4.
Bytes FormatBody(const Format& format) {
    Bytes body;
    Put16(body, format.tag);
    Put16(body, format.channels);
    Put32(body, format.rate);
    Put32(body, format.rate * format.channels * format.bits / 8);
    Put16(body, format.blockAlign >= 0 ? static_cast<uint32_t>(format.blockAlign)
                                       : format.channels * format.bits / 8u);
    Put16(body, format.bits);
    return body;
}

Bytes Samples16(const std::vector<int16_t>& samples) {
    Bytes body;
    for (int16_t sample : samples) {
        Put16(body, static_cast<uint16_t>(sample));
    }
    return body;
}

// The size after RIFF stays 0. Files built this way are expected to load, so the reader must not
// depend on that field.
Bytes Wave(const Format& format, const Bytes& data) {
    Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    PutChunk(bytes, "fmt ", FormatBody(format));
    PutChunk(bytes, "data", data);
    return bytes;
}

// The capacity counts samples, not bytes. EXPECT is used because a fatal ASSERT can't stand in a
// function that returns a value; after a refusal the reported length of 0 makes the clip empty.
std::vector<int16_t> Clip(const Bytes& bytes, int32_t capacity = 64) {
    std::vector<int16_t> clip(static_cast<size_t>(capacity));
    const WaveReport report = ReadWaveClipFromBytes(bytes.data(), bytes.size(), clip.data(), capacity);
    EXPECT_EQ(report.outcome, WaveOutcome::kLoaded);
    clip.resize(static_cast<size_t>(report.length));
    return clip;
}

TEST(WaveClip, FormatsBecomeMonoSixteenBitAtTheMixersRate) {
    struct Case {
        const char* name;
        Format format;
        Bytes data;
        std::vector<int16_t> clip;
    };
    // Stereo is averaged: 100 and 300 give 200, while two samples of -32768 add up to -65536 and
    // need more than 16 bits before they are halved. Eight-bit samples are centred on 128, so 255
    // becomes 127 * 256 = 32512 and 0 becomes -32768. In the last case a frame takes 4 bytes, so 5
    // bytes hold one frame of 1 and 3, which gives 2.
    const Case cases[] = {
        {"mono 16 bit", {}, Samples16({0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
        {"stereo mixed to one", {1, 2, 48000, 16, -1}, Samples16({100, 300, -32768, -32768}),
         {200, -32768}},
        {"8 bit unsigned", {1, 1, 48000, 8, -1}, {128, 255, 0}, {0, 127 * 256, -128 * 256}},
        {"24000 Hz: a sample between each two, the last one's twice", {1, 1, 24000, 16, -1},
         Samples16({0, 1000, 3000}), {0, 500, 1000, 2000, 3000, 3000}},
        {"96000 Hz: every other one", {1, 1, 96000, 16, -1}, Samples16({0, 5, 10, 15, 20}),
         {0, 10, 20}},
        {"half a frame at the end is dropped", {1, 2, 48000, 16, -1}, {1, 0, 3, 0, 9}, {2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clip(Wave(c.format, c.data)), c.clip) << c.name;
    }
}

TEST(WaveClip, OtherChunksAreSkippedAndALongSoundIsCut) {
    Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // Three bytes force a padding byte; a reader that didn't step over it would look for the next
    // id one byte too early.
    PutChunk(bytes, "LIST", {1, 2, 3});
    PutChunk(bytes, "fmt ", FormatBody({}));
    // An empty chunk moves the reader on by its 8-byte header alone.
    PutChunk(bytes, "junk", {});
    PutChunk(bytes, "data", Samples16({1, 2, 3, 4, 5, 6}));
    // Six samples into room for four still count as loaded: cutting is no refusal.
    EXPECT_EQ(Clip(bytes, 4), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(WaveClip, BadFilesAreRefusedByWhatIsWrong) {
    const Bytes good = Wave({}, Samples16({1, 2}));
    Bytes notWave = good;
    // Byte 8 is the first letter of WAVE, after RIFF and the four size bytes.
    notWave[8] = 'X';
    Bytes dataFirst = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    PutChunk(dataFirst, "data", Samples16({1}));
    Bytes noData = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    PutChunk(noData, "fmt ", FormatBody({}));
    Bytes huge = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'};
    // In 32 bits this size would wrap when added to an offset: 12 + 8 + 0xFFFFFFFF comes to 19,
    // which would look like a place inside the file.
    Put32(huge, 0xFFFFFFFFu);
    struct Case {
        const char* name;
        Bytes bytes;
        WaveOutcome outcome;
    };
    // The cuts follow the layout: 10 bytes end inside the 12-byte header, 12 leave no chunk at
    // all, and 24 end 4 bytes into the format body, which starts at byte 20. Three data bytes are
    // less than one 4-byte stereo frame, so the chunk is there but holds no sound.
    const Case cases[] = {
        {"empty", {}, WaveOutcome::kNotWave},
        {"no WAVE", notWave, WaveOutcome::kNotWave},
        {"cut in the header", Bytes(good.begin(), good.begin() + 10), WaveOutcome::kNotWave},
        {"data before fmt", dataFirst, WaveOutcome::kNoFormat},
        {"only a header", Bytes(good.begin(), good.begin() + 12), WaveOutcome::kNoFormat},
        {"float samples", Wave({3, 1, 48000, 32, -1}, Samples16({0, 0})), WaveOutcome::kBadFormat},
        {"24 bit", Wave({1, 1, 48000, 24, -1}, {0, 0, 0}), WaveOutcome::kBadFormat},
        {"three channels", Wave({1, 3, 48000, 16, -1}, Samples16({1, 2, 3})), WaveOutcome::kBadFormat},
        {"500 Hz", Wave({1, 1, 500, 16, -1}, Samples16({1})), WaveOutcome::kBadFormat},
        {"a wrong block align", Wave({1, 1, 48000, 16, 3}, Samples16({1})), WaveOutcome::kBadFormat},
        {"fmt cut short", Bytes(good.begin(), good.begin() + 24), WaveOutcome::kBadFormat},
        {"no data chunk", noData, WaveOutcome::kNoData},
        {"no whole frame", Wave({1, 2, 48000, 16, -1}, {1, 2, 3}), WaveOutcome::kNoData},
        {"a chunk past the bound", huge, WaveOutcome::kTooLarge},
    };
    for (const Case& c : cases) {
        int16_t clip[8];
        const WaveReport report = ReadWaveClipFromBytes(c.bytes.data(), c.bytes.size(), clip, 8);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.length, 0) << c.name;
        // The offset has to stay within the file, so for the empty one nothing but 0 will do.
        EXPECT_LE(report.offset, c.bytes.size()) << c.name;
    }
}

// A file in assets/sounds replaces its event's sound; a bad one leaves the generated sound, as
// does a missing one.
TEST(WaveClip, SoundFilesReplaceTheGeneratedSoundsWhenTheyRead) {
    BuildTrigTables();
    GenerateSounds();
    const SoundClip generatedBump = EventSound(kSoundBump);
    // A SoundClip only points at its samples, so a copy is needed to keep the generated ones for
    // comparison, whatever loading writes later.
    const std::vector<int16_t> bump(generatedBump.samples, generatedBump.samples + generatedBump.length);
    const SoundClip generatedShut = EventSound(kSoundDoorShut);
    const std::vector<int16_t> shut(generatedShut.samples, generatedShut.samples + generatedShut.length);
    {
        ScratchDir dir;
        dir.WriteFile("assets/sounds/footstep.wav", Wave({}, Samples16({7, 8, 9})));
        // Four bytes are too short for the header, so this file is refused and the generated bump
        // has to survive.
        dir.WriteFile("assets/sounds/bump.wav", Bytes{'R', 'I', 'F', 'F'});
        // The two stereo frames mix to 10 and 20. Going from 24000 to 48000 Hz puts 15 between
        // them and repeats the last one: 10, 15, 20, 20.
        dir.WriteFile("assets/sounds/music.wav", Wave({1, 2, 24000, 16, -1}, Samples16({10, 10, 20, 20})));
        LoadSoundFiles();
    }
    const SoundClip step = EventSound(kSoundFootstep);
    EXPECT_EQ(std::vector<int16_t>(step.samples, step.samples + step.length),
              (std::vector<int16_t>{7, 8, 9}));
    const SoundClip bumpNow = EventSound(kSoundBump);
    EXPECT_EQ(std::vector<int16_t>(bumpNow.samples, bumpNow.samples + bumpNow.length), bump);
    const SoundClip shutNow = EventSound(kSoundDoorShut);
    EXPECT_EQ(std::vector<int16_t>(shutNow.samples, shutNow.samples + shutNow.length), shut);
    const SoundClip music = MusicLoop();
    EXPECT_EQ(std::vector<int16_t>(music.samples, music.samples + music.length),
              (std::vector<int16_t>{10, 15, 20, 20}));
    GenerateSounds();
}

// A mounted game file's sounds are read in place of the folder's.
TEST(WaveClip, AMountedGameFilesSoundsReplaceTheFoldersAndTheGeneratedOnes) {
    BuildTrigTables();
    GenerateSounds();
    const std::vector<uint8_t> wave = Wave({}, Samples16({4, 5}));
    GameFileContents game;
    // The capital B differs from the folder's bump.wav, yet the sound is expected to be found, so
    // the lookup in a game file must ignore case.
    game.entries.push_back({"assets/sounds/Bump.wav", wave});
    {
        ScratchDir dir;
        dir.WriteFile("assets/sounds/footstep.wav", Wave({}, Samples16({7, 8, 9})));
        dir.WriteFile("assets/sounds/bump.wav", Wave({}, Samples16({1})));
        MountGameFile(&game);
        LoadSoundFiles();
        // The mount was given the address of a local, so it is undone before that local goes away.
        MountGameFile(nullptr);
    }
    const SoundClip bump = EventSound(kSoundBump);
    EXPECT_EQ(std::vector<int16_t>(bump.samples, bump.samples + bump.length), (std::vector<int16_t>{4, 5}));
    const SoundClip step = EventSound(kSoundFootstep);
    EXPECT_NE(std::vector<int16_t>(step.samples, step.samples + step.length), (std::vector<int16_t>{7, 8, 9}))
        << "the folder's file is not read while a game file is mounted";
    GenerateSounds();
}

// A level's own recipe wins over the file and the generated sound, and leaves with the level: the
// next level without one hears the file again, and the music restarts with what it changed to.
TEST(WaveClip, ALevelsOwnSoundsWinAndLeaveWithTheLevel) {
    BuildTrigTables();
    const auto samples = [](SoundClip clip) {
        return std::vector<int16_t>(clip.samples, clip.samples + clip.length);
    };
    const LevelSoundRecipe step{kWaveSquare, 300, 200, 20, 1, 50};
    const LevelSoundRecipe drone{kWaveTriangle, 110, 110, 500, 100, 20};
    // The expected samples come from running the same recipe through Synthesize here, which works
    // because a recipe gives the same samples each time.
    std::vector<int16_t> made(kSoundCapacity);
    made.resize(static_cast<size_t>(
        Synthesize(RecipeOfLevelSound(step), made.data(), kSoundCapacity)));
    // The folder stays in place through FollowLevelSounds, as the file's footstep is expected back
    // after that call.
    ScratchDir dir;
    dir.WriteFile("assets/sounds/footstep.wav", Wave({}, Samples16({7, 8, 9})));
    LevelSounds = MapSoundsSection{};
    // The slots are filled before GenerateSounds, and the footstep file is loaded after it, so the
    // test also shows that loading doesn't displace a level's own sound.
    LevelSounds.slots[kSoundFootstep] = step;
    LevelSounds.slots[kLevelMusicSlot] = drone;
    GenerateSounds();
    LoadSoundFiles();
    EXPECT_EQ(samples(EventSound(kSoundFootstep)), made);
    EXPECT_EQ(MusicLoop().length, 500 * kSamplesPerMs);
    LevelSounds = MapSoundsSection{};
    FollowLevelSounds();
    EXPECT_EQ(samples(EventSound(kSoundFootstep)), (std::vector<int16_t>{7, 8, 9}));
    // The mixer keeps its own music clip, so it is checked apart from what the bank returns.
    EXPECT_EQ(SoundMixer.music.length, MusicLoop().length);
    EXPECT_NE(MusicLoop().length, 500 * kSamplesPerMs);
    GenerateSounds();
}

}  // namespace
