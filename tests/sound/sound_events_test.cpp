// sound_events_test.cpp -- which sounds a frame's records start: steps, bumps, doors, the minimap,
// the goals
#include <gtest/gtest.h>

#include <vector>

#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "player/doors.h"
#include "player/movement.h"
#include "sound/mixer.h"
#include "sound/placement.h"
#include "sound/sound_bank.h"
#include "sound/sound_events.h"
#include "tests/support/engine_reset.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

// The tests change the game's records by hand and call UpdateSound once for each frame. It
// compares them with what it saw last and starts voices in the mixer, which the helpers read back.
// Nothing is mixed here, so started voices stay in place to be inspected.
class SoundEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
        GenerateSounds();
        PlayerState = PlayerStateRecord{1000, 1000, 0};
        // Comes last because it takes the current state as already seen; the pose set above is
        // where walking is measured from. Some tests call SetUp again to start each case afresh.
        WatchSoundCauses();
    }
    void TearDown() override { ResetEngineState(); }

    // The voices started so far, oldest first, as the event each plays.
    static std::vector<int32_t> Started() {
        // Goes through the start numbers from 0 and names each voice by the sample pointer it
        // shares with an event's sound. A voice taken over by a later sound no longer shows its
        // earlier one, so this suits tests that start few sounds.
        std::vector<int32_t> events;
        for (uint32_t order = 0; order < SoundMixer.started; ++order) {
            for (const SoundVoice& voice : SoundMixer.voices) {
                for (int32_t event = 0; event < kSoundEventCount; ++event) {
                    if (voice.order == order && voice.clip.samples == EventSound(event).samples) {
                        events.push_back(event);
                    }
                }
            }
        }
        return events;
    }

    static const SoundVoice& Newest() {
        for (const SoundVoice& voice : SoundMixer.voices) {
            // Start numbers begin at 0, so the newest voice has started - 1. Before any sound has
            // started the first voice is returned.
            if (voice.order + 1 == SoundMixer.started) {
                return voice;
            }
        }
        return SoundMixer.voices[0];
    }

    // Walks along +x `frames` frames at `speed` units a frame.
    static void Walk(int32_t frames, int32_t speed) {
        for (int32_t i = 0; i < frames; ++i) {
            PlayerState.x += speed;
            UpdateSound();
        }
    }
};

TEST_F(SoundEventsTest, AStepSoundsPerStrideAndTheFeetAlternate) {
    // At 4 units a frame, kWalkStride / 4 frames make a stride; one frame fewer must stay silent,
    // and the next completes it.
    Walk(kWalkStride / 4 - 1, 4);
    EXPECT_TRUE(Started().empty());
    Walk(1, 4);
    ASSERT_EQ(Started(), std::vector<int32_t>{kSoundFootstep});
    // Copied now, since Newest will point to the second step later. That step must have exactly
    // these gains with left and right swapped.
    const StereoGains first{Newest().leftGain, Newest().rightGain};
    Walk(kWalkStride / 4, 4);
    ASSERT_EQ(Started().size(), 2u);
    EXPECT_GT(first.left, first.right);
    EXPECT_EQ(Newest().leftGain, first.right);
    EXPECT_EQ(Newest().rightGain, first.left);
}

TEST_F(SoundEventsTest, RunningStepsComeSoonerThanWalkingOnes) {
    struct Case {
        uint8_t run;
        int32_t speed;
    };
    int32_t framesPerStep[2] = {0, 0};
    for (const Case c : {Case{0, MovementTuning.walkSpeed}, Case{1, MovementTuning.runSpeed}}) {
        // Starts each speed with no distance walked and no voices, or the loop below would end at
        // once on the earlier step. The run flag is set afterwards so that the reset doesn't clear
        // it.
        SetUp();
        InputState.run = c.run;
        while (Started().empty()) {
            Walk(1, c.speed);
            ++framesPerStep[c.run];
        }
    }
    EXPECT_LT(framesPerStep[1], framesPerStep[0]);
}

TEST_F(SoundEventsTest, AJumpOfThePoseIsNoStep) {
    PlayerState.x += 5000;
    UpdateSound();
    // The short walk shows that the 5000 units were dropped and not saved up towards the next
    // stride.
    Walk(1, 4);
    EXPECT_TRUE(Started().empty());
}

TEST_F(SoundEventsTest, AWallBumpsOncePerContact) {
    // A bump belongs to the change from free to blocked. That happens in the first and the fifth
    // frame, giving two sounds for four blocked frames.
    const uint8_t blocked[] = {1, 1, 1, 0, 1};
    for (uint8_t frame : blocked) {
        PlayerContact.blocked = frame;
        UpdateSound();
    }
    EXPECT_EQ(Started(), (std::vector<int32_t>{kSoundBump, kSoundBump}));
}

TEST_F(SoundEventsTest, ADoorSoundsAtTheDoorOpeningAndShutting) {
    // The door one cell to the player's right (+y while facing +x).
    const int32_t cellX = 1000 / kCellSize;
    const int32_t cellY = 1000 / kCellSize + 1;
    DoorToggle = DoorToggleRecord{1, cellX, cellY, kCellDoorOpen};
    UpdateSound();
    DoorToggle = DoorToggleRecord{2, cellX, cellY, kCellDoorClosed};
    UpdateSound();
    // The toggle record has not changed since the last update, so this frame must add no third
    // sound.
    UpdateSound();
    EXPECT_EQ(Started(), (std::vector<int32_t>{kSoundDoorOpen, kSoundDoorShut}));
    EXPECT_GT(Newest().rightGain, Newest().leftGain);
}

TEST_F(SoundEventsTest, TheMinimapSoundsOnAndOff) {
    InputState.minimapVisible = 0;
    UpdateSound();
    EXPECT_EQ(SoundCauses.heard, kSoundMinimapOff);
    UpdateSound();
    // The heard event lasts for one update only, so a frame without a cause clears it.
    EXPECT_EQ(SoundCauses.heard, kNoSoundEvent);
    InputState.minimapVisible = 1;
    UpdateSound();
    EXPECT_EQ(Started(), (std::vector<int32_t>{kSoundMinimapOff, kSoundMinimapOn}));
}

TEST_F(SoundEventsTest, EachGoalSoundsInTheFrameItHappens) {
    // What the frame after a frame of nothing done holds.
    struct Case {
        const char* what;
        int32_t itemsTaken;
        uint8_t keysHeld;
        uint8_t refusedLock;
        uint8_t exitReached;
        std::vector<int32_t> heard;
    };
    const Case cases[] = {
        {"an item", 1, 0, 0, 0, {kSoundItem}},
        {"a key", 1, kGoldKeyBit, 0, 0, {kSoundKey}},
        {"a lock", 0, 0, kMarkSilverLock, 0, {kSoundLocked}},
        {"the exit", 0, 0, 0, 1, {kSoundExit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Lets a frame pass with nothing done, so the values set next are seen as changes. A key
        // also counts as an item taken, yet only the key's sound may start.
        UpdateSound();
        LevelProgress.itemsTaken = c.itemsTaken;
        LevelProgress.keysHeld = c.keysHeld;
        LevelProgress.refusedLock = c.refusedLock;
        LevelProgress.exitReached = c.exitReached;
        UpdateSound();
        EXPECT_EQ(Started(), c.heard);
    }
}

// Going from 0 to 3 items in one frame gives a single item sound, and the count falling back gives
// none. The exit stays reached for two updates but sounds once.
TEST_F(SoundEventsTest, ALevelThatCountsItsItemsAfreshIsNoTake) {
    LevelProgress.itemsTaken = 3;
    UpdateSound();
    LevelProgress = kInitialLevelProgress;
    UpdateSound();
    LevelProgress.exitReached = 1;
    UpdateSound();
    UpdateSound();
    EXPECT_EQ(Started(), (std::vector<int32_t>{kSoundItem, kSoundExit}));
}

TEST_F(SoundEventsTest, NothingSoundsForTheStateTheGameStartsIn) {
    PlayerContact.blocked = 1;
    InputState.minimapVisible = 0;
    DoorToggle.toggles = 7;
    // Watching again after the changes makes them the starting state, so a wall already touched, a
    // hidden minimap and earlier door toggles cause no sound.
    WatchSoundCauses();
    UpdateSound();
    EXPECT_TRUE(Started().empty());
}

}  // namespace
