// audio_out_test.cpp -- the game's sound through the headless device: pace, latency, failures, golden mixes
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/shell_records.h"
#include "core/crc32.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "player/settings.h"
#include "sound/audio_out.h"
#include "sound/synth.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"

namespace {

using KeyScript = std::vector<std::vector<int>>;

// Every sample the device was given, the frame each block was written in, and every picture.
struct Heard {
    // Left and right alternate, so a sample frame is two entries and size() / 2 counts frames.
    std::vector<int16_t> samples;
    std::vector<uint32_t> blockFrames;
    std::vector<uint32_t> blockStarts;  // sample frames written before each block
    std::vector<uint32_t> pictureCrcs;
    uint32_t mutePressFrame = 0;  // after this frame's presentation the mute key goes down
    std::vector<std::string> notes;  // the one-second note each picture showed
};

// The device's callback for each block. Tagging the block with the current frame and its start
// lets a test trace a sample back to the game frame that mixed it. The start has to be taken
// before the insert, while size() still counts only the earlier blocks.
void Capture(void* context, const int16_t* samples, uint32_t frames) {
    Heard& heard = *static_cast<Heard*>(context);
    heard.blockFrames.push_back(HeadlessCurrentFrame());
    heard.blockStarts.push_back(static_cast<uint32_t>(heard.samples.size() / 2));
    heard.samples.insert(heard.samples.end(), samples, samples + frames * 2);
}

void PlaceAt(void* context) {
    PlayerState = *static_cast<const PlayerStateRecord*>(context);
}

void NotePicture(void* context, uint32_t presentation) {
    Heard& heard = *static_cast<Heard*>(context);
    // Text is kept only while the note is shown, so an entry left empty means the picture had no
    // note.
    heard.notes.push_back(ScreenNote.shown != 0 ? ScreenNote.text : "");
    // The key is posted while this picture is being handled, after its frame was mixed, so the
    // game can see it in the next frame at the earliest. With 20 the first silent blocks are those
    // of frame 21.
    if (presentation == heard.mutePressFrame) {
        HeadlessPostMessage(WM_KEYDOWN, 'N', 1);
    }
    // A checksum stands for each picture, which lets two runs be compared picture by picture
    // without keeping every frame. The sizeof covers the whole picture only because lastPresented
    // is an array.
    heard.pictureCrcs.push_back(
        UpdateCrc32(0, HeadlessTrace().lastPresented, sizeof HeadlessTrace().lastPresented));
}

// Each test sets settings_ or mutePressFrame_ if it needs to, calls Run, then checks the returned
// Heard along with the headless traces, exitCode_ and printed_. A test may call Run several times;
// the traces and the last two members then describe the latest run only.
class AudioOutTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }

    // Runs the game on the built-in level for `frames` frames with `keys` held.
    Heard Run(const KeyScript& keys, uint32_t frames,
              HeadlessAudioDevice device = HeadlessAudioDevice::kPresent,
              uint32_t lostAfterBlocks = 0, PlayerStateRecord pose = kInitialPlayerState) {
        ScratchDir dir;
        // Both resets come before the settings, callbacks and script below, so nothing from an
        // earlier run is left and nothing set here is wiped. Resetting at the start rather than
        // the end also leaves the traces readable once Run returns.
        ResetEngineState();
        HeadlessReset();
        GameSettings = settings_;
        Heard heard;
        heard.mutePressFrame = mutePressFrame_;
        // Room for 16 ms a frame in two channels, plus four frames for the blocks queued ahead:
        // 120 frames reserve 124 * 16 = 1984 ms. It is only a reservation, and a longer capture
        // still fits.
        heard.samples.reserve(static_cast<size_t>(frames + 4) * 16 * kSamplesPerMs * 2);
        HeadlessSetAudioDevice(device, lostAfterBlocks);
        // The callbacks write into this local while HeadlessRun is working, so they are set before
        // it and the result is returned after it. The pose is passed by address in the same way
        // and is this call's own copy.
        HeadlessSetAudioCallback(Capture, &heard);
        HeadlessSetPresentCallback(NotePicture, &heard);
        HeadlessSetKeyScript(keys);
        HeadlessSetStartedCallback(PlaceAt, &pose);
        HeadlessSetCloseAfterFrames(frames);
        // Both streams are captured so that a test can require the game to print nothing, as the
        // one for missing and lost devices does.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        exitCode_ = HeadlessRun(RunEngine);
        printed_ = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return heard;
    }

    static uint32_t Crc(const std::vector<int16_t>& samples) {
        return UpdateCrc32(0, samples.data(), samples.size() * sizeof(int16_t));
    }

    // Applied by every later Run until the test changes it, so a test that wants the defaults back
    // assigns them itself.
    GameSettingsRecord settings_ = kDefaultGameSettings;
    uint32_t mutePressFrame_ = 0;
    int exitCode_ = 0;
    std::string printed_;
};

// Walking into a wall and turning, the minimap off and on, a door opened and shut.
KeyScript BusyKeys(uint32_t frames) {
    // Twelve steps of one frame each, repeated: 300 frames go round 25 times. The minimap key
    // comes twice a round, at steps 6 and 10, with frames between that release it, so each counts
    // as a press of its own.
    const KeyScript pattern = {{'W'}, {'W', VK_SHIFT}, {'A'}, {'D', VK_LEFT}, {'E'}, {},
                               {'M'}, {VK_UP, VK_RIGHT}, {VK_SPACE}, {'S'}, {VK_DOWN, 'M'}, {VK_RIGHT}};
    KeyScript keys;
    for (uint32_t i = 0; i < frames; ++i) {
        keys.push_back(pattern[i % pattern.size()]);
    }
    return keys;
}

// Lines of `frames` frames each holding `keys`, one after another.
KeyScript Script(const std::vector<std::pair<uint32_t, std::vector<int>>>& lines) {
    KeyScript keys;
    for (const auto& [frames, held] : lines) {
        // Appends the same held keys once per frame, so {64, {VK_LEFT}} becomes 64 entries. A
        // script may be shorter than its run: the door script has 10 + 1 + 60 + 1 = 72 entries for
        // 300 frames.
        keys.insert(keys.end(), frames, held);
    }
    return keys;
}

// Just before the door of the built-in level, facing it.
constexpr PlayerStateRecord kAtTheDoor{650, 490, 110};

TEST_F(AudioOutTest, TheDeviceGetsStereoAtTheRateAndIsClosedAtTheEnd) {
    Run({}, 10);
    const HeadlessAudioTrace& audio = HeadlessAudio();
    EXPECT_EQ(audio.opens, 1u);
    EXPECT_EQ(audio.closes, 1u);
    EXPECT_EQ(audio.open, 0);
    EXPECT_EQ(audio.failedCalls, 0u);
    EXPECT_EQ(audio.format.nChannels, 2);
    EXPECT_EQ(audio.format.nSamplesPerSec, static_cast<DWORD>(kSampleRate));
    EXPECT_EQ(audio.format.wBitsPerSample, 16);
}

TEST_F(AudioOutTest, EachFrameTopsUpWhatTheDevicePlayedWithinTheRing) {
    const Heard heard = Run({}, 120);
    const HeadlessAudioTrace& audio = HeadlessAudio();
    EXPECT_LE(audio.mostQueued, kAudioBlockCount);
    // 120 frames of 16 ms: the device played up to the last frame, and the ring is ahead of it.
    const uint64_t played = uint64_t{119} * 16 * kSamplesPerMs;
    // There are 119 steps of 16 ms between 120 frames, 1904 ms in all. Writing less would have let
    // the device run dry; writing more than a full ring beyond that would mean blocks were queued
    // without waiting for a free one.
    EXPECT_GE(audio.framesWritten, played);
    EXPECT_LE(audio.framesWritten, played + kAudioBlockCount * kAudioBlockFrames);
    EXPECT_EQ(heard.samples.size(), audio.framesWritten * 2);
}

// Two runs differ in a single key press, so the first sample that differs is where its sound
// begins. The test then finds the block holding that sample and checks the frame it was written
// in.
TEST_F(AudioOutTest, ASoundStartsInTheFirstBlockMixedAfterItsFrame) {
    constexpr uint32_t kPressFrame = 30;
    KeyScript keys(kPressFrame + 10);
    // Scripts count from 0 and frames from 1, so entry 29 is held in frame 30.
    keys[kPressFrame - 1] = {'M'};
    const Heard quiet = Run({}, kPressFrame + 10);
    const Heard pressed = Run(keys, kPressFrame + 10);
    ASSERT_EQ(quiet.samples.size(), pressed.samples.size());
    size_t first = 0;
    while (first < quiet.samples.size() && quiet.samples[first] == pressed.samples[first]) {
        ++first;
    }
    ASSERT_LT(first, quiet.samples.size()) << "the minimap made no sound";
    size_t block = 0;
    // Stops at the last block that starts at or before the sound; first / 2 turns a sample index
    // into a sample frame.
    while (block + 1 < pressed.blockStarts.size() && pressed.blockStarts[block + 1] <= first / 2) {
        ++block;
    }
    EXPECT_EQ(pressed.blockFrames[block], kPressFrame);
    // The block before must belong to frame 29, which makes this the first one mixed in frame 30.
    // Block 0 has none before it, so the expression gives 30 there and the check fails.
    EXPECT_EQ(block == 0 ? kPressFrame : pressed.blockFrames[block - 1], kPressFrame - 1);
}

TEST_F(AudioOutTest, WithoutADeviceOrWithOneLostTheGamePlaysTheSameFramesSilently) {
    const Heard heard = Run(BusyKeys(200), 200);
    ASSERT_EQ(exitCode_, 0);
    struct Case {
        const char* name;
        HeadlessAudioDevice device;
        uint32_t lostAfterBlocks;
        uint32_t blocks;
    };
    const Case cases[] = {
        {"no device", HeadlessAudioDevice::kMissing, 0, 0},
        {"lost at once", HeadlessAudioDevice::kLost, 0, 0},
        {"lost mid-game", HeadlessAudioDevice::kLost, 50, 50},
    };
    for (const Case& c : cases) {
        const Heard silent = Run(BusyKeys(200), 200, c.device, c.lostAfterBlocks);
        EXPECT_EQ(exitCode_, 0) << c.name;
        EXPECT_EQ(printed_, "") << c.name;
        // Comparing the whole lists checks the number of pictures as well as their content, so the
        // game's pace may not depend on the device either.
        EXPECT_EQ(silent.pictureCrcs, heard.pictureCrcs) << c.name;
        EXPECT_EQ(HeadlessAudio().blocksWritten, c.blocks) << c.name;
        EXPECT_EQ(HeadlessAudio().open, 0) << c.name;
        EXPECT_EQ(HeadlessAudio().failedCalls, 0u) << c.name;
    }
}

TEST_F(AudioOutTest, VolumeZeroIsSilentAndTheMuteKeySilencesFromTheNextFrame) {
    settings_.soundVolume = 0;
    const Heard quiet = Run(BusyKeys(100), 100);
    EXPECT_EQ(quiet.samples, std::vector<int16_t>(quiet.samples.size(), 0));
    // The comparison above builds its zeros to the captured length and would pass for an empty
    // capture, so some samples are required here.
    ASSERT_FALSE(quiet.samples.empty());

    settings_ = kDefaultGameSettings;
    mutePressFrame_ = 20;
    const Heard muted = Run(BusyKeys(100), 100);
    size_t firstMuted = 0;
    while (muted.blockFrames[firstMuted] <= mutePressFrame_) {
        ++firstMuted;
    }
    // Block starts are in sample frames, hence the doubling. The part before must hold some sound,
    // or the silence after it would prove nothing about the key.
    const auto mutedStart = muted.samples.begin() + muted.blockStarts[firstMuted] * 2;
    EXPECT_NE(std::vector<int16_t>(muted.samples.begin(), mutedStart),
              std::vector<int16_t>(muted.blockStarts[firstMuted] * 2, 0));
    EXPECT_EQ(std::vector<int16_t>(mutedStart, muted.samples.end()),
              std::vector<int16_t>(muted.samples.end() - mutedStart, 0));
    // The key queries stay the thirteen of every frame.
    EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kGetAsyncKeyState)],
              100u * 13);
}

TEST_F(AudioOutTest, CaptionsNameEachSoundHeardInThePictureOnlyWhenOn) {
    KeyScript keys(40);
    keys[9] = {'M'};
    const Heard plain = Run(keys, 40);
    EXPECT_EQ(plain.notes, std::vector<std::string>(40, ""));
    settings_.soundCaptions = 1;
    const Heard captioned = Run(keys, 40);
    EXPECT_EQ(captioned.notes[8], "");
    EXPECT_EQ(captioned.notes[9], "minimap off");
    // Picture 39 comes 30 frames after the press, 480 ms at 16 ms a frame, so the one-second note
    // is still up.
    EXPECT_EQ(captioned.notes[39], "minimap off");
    EXPECT_EQ(captioned.pictureCrcs[8], plain.pictureCrcs[8]);
    // Both runs switch the minimap in this frame, so the pictures can differ only by the caption.
    EXPECT_NE(captioned.pictureCrcs[9], plain.pictureCrcs[9]);
}

// Reviewed by ear and by spectrogram once; they change only with a reviewed change of the mix.
TEST_F(AudioOutTest, GoldenMixes) {
    struct Case {
        const char* name;
        KeyScript keys;
        PlayerStateRecord pose;
        uint32_t crc;
    };
    const Case cases[] = {
        {"standing still", {}, kInitialPlayerState, 3006025053u},
        {"walking, then into a wall", Script({{64, {VK_LEFT}}, {30, {}}, {30, {'D'}}, {120, {'W'}}}),
         kInitialPlayerState, 1666886906u},
        {"a door opened and shut", Script({{10, {}}, {1, {'E'}}, {60, {}}, {1, {'E'}}}), kAtTheDoor,
         68239379u},
        {"running, turning, doors and the minimap", BusyKeys(300), kInitialPlayerState,
         3333932336u},
    };
    for (const Case& c : cases) {
        // Every case runs 300 frames, 4.8 seconds, however short its script. The checksum covers
        // the whole capture, so one changed sample or one block more or less alters it.
        const Heard heard = Run(c.keys, 300, HeadlessAudioDevice::kPresent, 0, c.pose);
        EXPECT_EQ(Crc(heard.samples), c.crc) << c.name;
    }
}

}  // namespace
