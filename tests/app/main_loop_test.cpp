// main_loop_test.cpp -- pacing, frame rate, presentation and every way the loop ends, run headless
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/headless.h"
#include "core/window_records.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr uint32_t kMaxFrames = 256;
// Ends every run that nothing else ends, so a fault cannot run a test forever.
constexpr uint32_t kSafetyClose = 200;

// What each presentation saw, filled by the presentation callback.
struct FrameNotes {
    uint32_t fpsShown[kMaxFrames + 1];
    uint32_t sleepsBefore[kMaxFrames + 1];
    int32_t angle[kMaxFrames + 1];
};
FrameNotes Notes;
void (*FrameAction)(uint32_t presentation);

void NotePresentation(uint32_t presentation) {
    if (presentation <= kMaxFrames) {
        Notes.fpsShown[presentation] = FrameClock.fpsValue;
        Notes.sleepsBefore[presentation] =
            HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kSleep)];
        Notes.angle[presentation] = PlayerState.angle;
    }
    if (FrameAction != nullptr) {
        FrameAction(presentation);
    }
}

uint32_t Count(HeadlessCall call) {
    return HeadlessTrace().callCounts[static_cast<int>(call)];
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        std::memset(&Notes, 0, sizeof Notes);
        FrameAction = nullptr;
        HeadlessSetPresentCallback(NotePresentation);
        HeadlessSetCloseAfterFrames(kSafetyClose);
    }
    void TearDown() override { HeadlessReset(); }

    ScratchDir dir_;
};

class PacingTest : public MainLoopTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PacingTest, FramesComeEverySixteenMsAndTheRateIsCountedOncePerSecond) {
    const uint32_t start = GetParam();
    constexpr uint32_t kFrames = 130;
    HeadlessSetClock(start);
    HeadlessSetCloseAfterFrames(kFrames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.presentationCount, kFrames);
    for (uint32_t k = 1; k <= kFrames; ++k) {
        EXPECT_EQ(trace.presentationTimes[k - 1], start + 16 * k) << "frame " << k;
        // The rate is first counted in frame 63 (1008 ms after start-up) and shown from frame 64.
        EXPECT_EQ(Notes.fpsShown[k], k <= 63 ? 60u : 63u) << "frame " << k;
        // Sixteen sleeps of 1 ms before each frame, none wasted.
        EXPECT_EQ(Notes.sleepsBefore[k], 16 * k) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(StartTicks, PacingTest,
                         ::testing::Values(0u, 0xFFFFFF00u, 0xFFFFFFF8u, 0x7FFFFFF0u));

void SlowSecondFrame(uint32_t presentation) {
    if (presentation == 2) {
        HeadlessAdvanceClock(40);
    }
}

TEST_F(MainLoopTest, LateFrameIsFollowedAtOnceByTheNextAndNothingIsCaughtUp) {
    FrameAction = SlowSecondFrame;
    HeadlessSetCloseAfterFrames(5);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.presentationCount, 5u);
    const uint32_t expected[] = {16, 32, 72, 88, 104};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(trace.presentationTimes[i], expected[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(Notes.sleepsBefore[3], Notes.sleepsBefore[2]);
    EXPECT_EQ(Notes.sleepsBefore[4], Notes.sleepsBefore[3] + 16);
}

// Lets 5 ms pass between the frame-rate test's tick and the tick that is then stored.
struct FreshTickProbe {
    bool armed;
    int reads;
};
FreshTickProbe Probe;

void DelaySecondTickRead(HeadlessCall call) {
    if (call == HeadlessCall::kStretchDIBits) {
        Probe = FreshTickProbe{true, 0};
    } else if (call == HeadlessCall::kPeekMessageA) {
        Probe.armed = false;
    } else if (call == HeadlessCall::kGetTickCount && Probe.armed && ++Probe.reads == 2) {
        HeadlessAdvanceClock(5);
    }
}

TEST_F(MainLoopTest, RateUpdateStoresAFreshTick) {
    Probe = FreshTickProbe{false, 0};
    HeadlessSetCallHook(DelaySecondTickRead);
    HeadlessSetCloseAfterFrames(63);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(FrameClock.fpsValue, 63u);
    EXPECT_EQ(FrameClock.framesThisSecond, 0u);
    EXPECT_EQ(FrameClock.fpsTick, 63u * 16 + 5);
}

TEST_F(MainLoopTest, PresentsTheWholeFramebufferFourTimesEnlarged) {
    HeadlessSetCloseAfterFrames(2);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessPresentArgs& present = HeadlessTrace().lastPresent;
    EXPECT_EQ(present.deviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(present.destX, 0);
    EXPECT_EQ(present.destY, 0);
    EXPECT_EQ(present.destWidth, 1280);
    EXPECT_EQ(present.destHeight, 960);
    EXPECT_EQ(present.srcX, 0);
    EXPECT_EQ(present.srcY, 0);
    EXPECT_EQ(present.srcWidth, 320);
    EXPECT_EQ(present.srcHeight, 240);
    EXPECT_EQ(present.bits, Framebuffer);
    EXPECT_EQ(present.bitmapInfo, &PresentInfo);
    EXPECT_EQ(present.usage, DIB_RGB_COLORS);
    EXPECT_EQ(present.rasterOperation, SRCCOPY);
    EXPECT_EQ(std::memcmp(HeadlessTrace().lastPresented, Framebuffer, sizeof Framebuffer), 0);
}

void FaceAngleFour() {
    PlayerState.angle = 4;
}

TEST_F(MainLoopTest, KeyHeldAtTheStartOfAFrameShowsInThatFramesPicture) {
    HeadlessSetKeyScript({{VK_RIGHT}});
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(Notes.angle[1], 4);
    std::vector<uint32_t> turned(HeadlessTrace().lastPresented,
                                 HeadlessTrace().lastPresented + kScreenWidth * kScreenHeight);

    ResetEngineState();
    HeadlessReset();
    HeadlessSetStartedCallback(FaceAngleFour);
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_TRUE(std::equal(turned.begin(), turned.end(), HeadlessTrace().lastPresented));
}

// Ways to end the program, each arranged before the run.
void PostEscKeyDownAfterFrameTwo(uint32_t presentation) {
    if (presentation == 2) {
        HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void PostQuitAfterFrameTwo(uint32_t presentation) {
    if (presentation == 2) {
        PostQuitMessage(7);
    }
}

void HoldEscInFrameThree() {
    HeadlessSetKeyScript({{}, {'W'}, {VK_ESCAPE}});
}
void PressEscAsMessage() {
    FrameAction = PostEscKeyDownAfterFrameTwo;
}
void CloseWindowAfterFrameThree() {
    HeadlessSetCloseAfterFrames(3);
}
void PostQuitWhileRunning() {
    FrameAction = PostQuitAfterFrameTwo;
}

struct EndingCase {
    const char* name;
    void (*arrange)();
    uint32_t frames;
    bool quitPosted;
    bool windowDestroyed;
};

class EndingTest : public MainLoopTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndsAfterTheRightFrameAndShutsDownWithExitCodeZero) {
    const EndingCase& c = GetParam();
    c.arrange();
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.presentationCount, c.frames);
    EXPECT_EQ(trace.quitPosted, c.quitPosted ? 1 : 0);
    EXPECT_EQ(trace.window.destroyed, c.windowDestroyed ? 1 : 0);
    EXPECT_EQ(trace.releasedWindow, kHeadlessWindow);
    EXPECT_EQ(trace.releasedDeviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(trace.lastTimeEndPeriod, 1u);
    EXPECT_EQ(trace.timerPeriodDepth, 0);
    EXPECT_EQ(Count(HeadlessCall::kReleaseDC), 1u);
    EXPECT_EQ(Count(HeadlessCall::kExitProcess), 1u);
    EXPECT_EQ(trace.exitCode, 0u);
    ASSERT_GE(trace.callLogLength, 3);
    ASSERT_LT(trace.callLogLength, kHeadlessCallLogCapacity);
    const HeadlessCall* last = &trace.callLog[trace.callLogLength - 3];
    EXPECT_EQ(last[0], HeadlessCall::kReleaseDC);
    EXPECT_EQ(last[1], HeadlessCall::kTimeEndPeriod);
    EXPECT_EQ(last[2], HeadlessCall::kExitProcess);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(EndingCase{"EscHeld", HoldEscInFrameThree, 3, false, false},
                      EndingCase{"EscKeyDownMessage", PressEscAsMessage, 2, true, false},
                      EndingCase{"WindowClosed", CloseWindowAfterFrameThree, 3, true, true},
                      EndingCase{"QuitMessage", PostQuitWhileRunning, 2, true, false}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

struct PumpCounts {
    uint32_t translated;
    uint32_t dispatched;
};
PumpCounts AtQuitPost;

void PostQuitAndNoteThePump(uint32_t presentation) {
    if (presentation == 1) {
        PostQuitMessage(0);
        AtQuitPost = PumpCounts{Count(HeadlessCall::kTranslateMessage),
                                Count(HeadlessCall::kDispatchMessageA)};
    }
}

TEST_F(MainLoopTest, QuitMessageIsNeitherTranslatedNorDispatched) {
    FrameAction = PostQuitAndNoteThePump;
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(HeadlessTrace().presentationCount, 1u);
    EXPECT_EQ(Count(HeadlessCall::kTranslateMessage), AtQuitPost.translated);
    EXPECT_EQ(Count(HeadlessCall::kDispatchMessageA), AtQuitPost.dispatched);
}

void PostEscThenAnotherKey(uint32_t presentation) {
    if (presentation == 1) {
        HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        HeadlessPostMessage(WM_KEYDOWN, 'W', 0);
    }
}

TEST_F(MainLoopTest, QueueIsDrainedCompletelyOnceTheProgramIsEnding) {
    FrameAction = PostEscThenAnotherKey;
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.presentationCount, 1u);
    bool sawOtherKey = false;
    for (int32_t i = 0; i < trace.defaultsLength; ++i) {
        EXPECT_FALSE(trace.defaults[i].message == WM_KEYDOWN &&
                     trace.defaults[i].wParam == static_cast<WPARAM>(VK_ESCAPE));
        sawOtherKey |= trace.defaults[i].message == WM_KEYDOWN && trace.defaults[i].wParam == 'W';
    }
    EXPECT_TRUE(sawOtherKey);
}

}  // namespace
