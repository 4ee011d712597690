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

// Runs the whole engine loop on the headless platform and checks the trace it leaves: presentation
// times, sleeps, blit arguments and the closing calls. A test first arranges the clock, key
// script, closing frame or callbacks, then calls HeadlessRun, then reads the trace and the
// engine's globals. During the run NotePresentation samples those globals at each presentation and
// then runs the case's action, which can advance the clock or post messages before the loop
// continues.
constexpr uint32_t kMaxFrames = 256;
// Ends every run that nothing else ends, so a fault cannot run a test forever.
constexpr uint32_t kSafetyClose = 200;

// Reads a running total, so inside a callback it gives the calls made so far, and the difference
// between two frames gives the calls between them.
uint32_t Count(HeadlessCall call) {
    return HeadlessTrace().callCounts[static_cast<int>(call)];
}

struct PumpCounts {
    uint32_t translated;
    uint32_t dispatched;
};

// What each presentation saw, filled by the presentation callback, and what a case does after
// a presentation.
struct FrameNotes {
    // Presentations are numbered from 1, so entry 0 stays unused and the extra element makes entry
    // kMaxFrames valid.
    uint32_t fpsShown[kMaxFrames + 1];
    uint32_t sleepsBefore[kMaxFrames + 1];
    int32_t angle[kMaxFrames + 1];
    // Null when a case only observes, which is how SetUp leaves it.
    void (*action)(FrameNotes& notes, uint32_t presentation);
    PumpCounts atQuitPost;
};

void NotePresentation(void* context, uint32_t presentation) {
    FrameNotes& notes = *static_cast<FrameNotes*>(context);
    // Later frames go unrecorded rather than past the arrays; the action below still runs for
    // them.
    if (presentation <= kMaxFrames) {
        notes.fpsShown[presentation] = FrameClock.fpsValue;
        notes.sleepsBefore[presentation] = Count(HeadlessCall::kSleep);
        notes.angle[presentation] = PlayerState.angle;
    }
    // Runs after the sampling, so whatever the action changes first shows in the next frame's
    // notes.
    if (notes.action != nullptr) {
        notes.action(notes, presentation);
    }
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        notes_ = FrameNotes{};
        HeadlessSetPresentCallback(NotePresentation, &notes_);
        // A test that needs another length calls this again, and the later count replaces this
        // one.
        HeadlessSetCloseAfterFrames(kSafetyClose);
    }
    void TearDown() override { HeadlessReset(); }

    ScratchDir dir_;
    FrameNotes notes_;
};

// The parameter is the clock's tick count when the engine starts.
class PacingTest : public MainLoopTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PacingTest, FramesComeEverySixteenMsAndTheRateIsCountedOncePerSecond) {
    const uint32_t start = GetParam();
    // Long enough for a second rate update: frame 63 stores tick 1008, and frame 126 at 2016 ms is
    // again 63 frames later, so the shown rate must stay 63.
    constexpr uint32_t kFrames = 130;
    HeadlessSetClock(start);
    HeadlessSetCloseAfterFrames(kFrames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.presentationCount, kFrames);
    for (uint32_t k = 1; k <= kFrames; ++k) {
        // The sum is unsigned and wraps as the tick counter does, so the same formula holds for
        // the starts near the top of the range.
        EXPECT_EQ(trace.presentationTimes[k - 1], start + 16 * k) << "frame " << k;
        // The rate is first counted in frame 63 (1008 ms after start-up) and shown from frame 64.
        EXPECT_EQ(notes_.fpsShown[k], k <= 63 ? 60u : 63u) << "frame " << k;
        // Sixteen sleeps of 1 ms before each frame, none wasted.
        EXPECT_EQ(notes_.sleepsBefore[k], 16 * k) << "frame " << k;
    }
}

// Start 0 is the plain case. From 0xFFFFFF00 the counter wraps to 0 at frame 16, from 0xFFFFFFF8
// it wraps before frame 1 (to 8), and from 0x7FFFFFF0 frame 1 lands on 0x80000000, where a signed
// comparison would turn negative.
INSTANTIATE_TEST_SUITE_P(StartTicks, PacingTest,
                         ::testing::Values(0u, 0xFFFFFF00u, 0xFFFFFFF8u, 0x7FFFFFF0u));

void SlowSecondFrame(FrameNotes&, uint32_t presentation) {
    if (presentation == 2) {
        HeadlessAdvanceClock(40);
    }
}

TEST_F(MainLoopTest, LateFrameIsFollowedAtOnceByTheNextAndNothingIsCaughtUp) {
    notes_.action = SlowSecondFrame;
    HeadlessSetCloseAfterFrames(5);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.presentationCount, 5u);
    // Frame 2 is presented at 32 and takes 40 ms, so frame 3 is already due and comes at 72. The
    // next interval counts from 72, giving 88 and 104, with no burst for the slots missed at 48
    // and 64.
    const uint32_t expected[] = {16, 32, 72, 88, 104};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(trace.presentationTimes[i], expected[i]) << "frame " << i + 1;
    }
    // The count for frame 2 was taken before its delay, so equality means the loop did not sleep
    // at all before frame 3.
    EXPECT_EQ(notes_.sleepsBefore[3], notes_.sleepsBefore[2]);
    EXPECT_EQ(notes_.sleepsBefore[4], notes_.sleepsBefore[3] + 16);
}

void EightMsAfterFrameSixtyTwo(FrameNotes&, uint32_t presentation) {
    if (presentation == 62) {
        HeadlessAdvanceClock(8);
    }
}

TEST_F(MainLoopTest, RateIsUpdatedWhenExactlyOneSecondHasPassed) {
    // Frame 62 starts at 992 ms; 8 ms of slow presentation bring its rate test to 1000 ms.
    notes_.action = EightMsAfterFrameSixtyTwo;
    HeadlessSetCloseAfterFrames(62);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    // A test for strictly more than 1000 ms would not have fired here, leaving the initial 60
    // shown and 62 frames still counted.
    EXPECT_EQ(FrameClock.fpsValue, 62u);
    EXPECT_EQ(FrameClock.framesThisSecond, 0u);
    EXPECT_EQ(FrameClock.fpsTick, 1000u);
}

// Lets 5 ms pass between the frame-rate test's tick and the tick that is then stored.
struct FreshTickProbe {
    // True from a presentation until the next message peek, the span in which the rate test reads
    // the clock.
    bool armed;
    // Clock reads since the presentation, counted only while armed; the first is the rate test's
    // own, the second the tick to be stored.
    int reads;
};

void DelaySecondTickRead(void* context, HeadlessCall call) {
    FreshTickProbe& probe = *static_cast<FreshTickProbe*>(context);
    if (call == HeadlessCall::kStretchDIBits) {
        probe = FreshTickProbe{true, 0};
    } else if (call == HeadlessCall::kPeekMessageA) {
        // Without this, a clock read made after the pump could count as the second one and shift
        // the pacing of ordinary frames.
        probe.armed = false;
    } else if (call == HeadlessCall::kGetTickCount && probe.armed && ++probe.reads == 2) {
        HeadlessAdvanceClock(5);
    }
}

TEST_F(MainLoopTest, RateUpdateStoresAFreshTick) {
    FreshTickProbe probe{false, 0};
    HeadlessSetCallHook(DelaySecondTickRead, &probe);
    HeadlessSetCloseAfterFrames(63);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(FrameClock.fpsValue, 63u);
    EXPECT_EQ(FrameClock.framesThisSecond, 0u);
    // The test saw 63 * 16 = 1008; storing that same tick again would give 1008 here instead of
    // 1013.
    EXPECT_EQ(FrameClock.fpsTick, 63u * 16 + 5);
}

TEST_F(MainLoopTest, PresentsTheWholeFramebufferFourTimesEnlarged) {
    HeadlessSetCloseAfterFrames(2);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessPresentArgs& present = HeadlessTrace().lastPresent;
    EXPECT_EQ(present.deviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(present.destX, 0);
    EXPECT_EQ(present.destY, 0);
    // 320 * 4 by 240 * 4: each side is enlarged four times.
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

void FaceAngleFour(void*) {
    PlayerState.angle = 4;
}

TEST_F(MainLoopTest, KeyHeldAtTheStartOfAFrameShowsInThatFramesPicture) {
    HeadlessSetKeyScript({{VK_RIGHT}});
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(notes_.angle[1], 4);
    // Copied out because the second run presents over it.
    std::vector<uint32_t> turned(HeadlessTrace().lastPresented,
                                 HeadlessTrace().lastPresented + kScreenWidth * kScreenHeight);

    ResetEngineState();
    HeadlessReset();
    // The reference run holds no key and is simply given the angle that one frame of turning
    // reaches. Equal pictures then mean the key was applied before the frame was drawn, not after.
    HeadlessSetStartedCallback(FaceAngleFour, nullptr);
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_TRUE(std::equal(turned.begin(), turned.end(), HeadlessTrace().lastPresented));
}

// Ways to end the program, each arranged before the run.
void PostEscKeyDownAfterFrameTwo(FrameNotes&, uint32_t presentation) {
    if (presentation == 2) {
        HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

void PostQuitAfterFrameTwo(FrameNotes&, uint32_t presentation) {
    if (presentation == 2) {
        // The nonzero code is deliberate: EndingTest expects exit code 0 even so.
        PostQuitMessage(7);
    }
}

// One script entry per frame, so Esc is first held in frame 3, and that frame is still presented.
void HoldEscInFrameThree(FrameNotes&) {
    HeadlessSetKeyScript({{}, {'W'}, {VK_ESCAPE}});
}
void PressEscAsMessage(FrameNotes& notes) {
    notes.action = PostEscKeyDownAfterFrameTwo;
}
void CloseWindowAfterFrameThree(FrameNotes&) {
    HeadlessSetCloseAfterFrames(3);
}
void PostQuitWhileRunning(FrameNotes& notes) {
    notes.action = PostQuitAfterFrameTwo;
}

struct EndingCase {
    const char* name;
    // Called after SetUp and before the run, so it can override the closing frame or install an
    // action.
    void (*arrange)(FrameNotes& notes);
    uint32_t frames;
    // False only for the held Esc key, which ends the loop without a quit message.
    bool quitPosted;
    bool windowDestroyed;
};

class EndingTest : public MainLoopTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndsAfterTheRightFrameAndShutsDownWithExitCodeZero) {
    const EndingCase& c = GetParam();
    c.arrange(notes_);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.presentationCount, c.frames);
    EXPECT_EQ(trace.quitPosted, c.quitPosted ? 1 : 0);
    EXPECT_EQ(trace.window.destroyed, c.windowDestroyed ? 1 : 0);
    EXPECT_EQ(trace.releasedWindow, kHeadlessWindow);
    EXPECT_EQ(trace.releasedDeviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(trace.lastTimeEndPeriod, 1u);
    // Zero means each timer period that was begun has also been ended.
    EXPECT_EQ(trace.timerPeriodDepth, 0);
    EXPECT_EQ(Count(HeadlessCall::kReleaseDC), 1u);
    EXPECT_EQ(Count(HeadlessCall::kExitProcess), 1u);
    EXPECT_EQ(trace.exitCode, 0u);
    ASSERT_GE(trace.callLogLength, 3);
    // A log filled to capacity might lack the final calls, and the last three entries would then
    // prove nothing.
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

void PostQuitAndNoteThePump(FrameNotes& notes, uint32_t presentation) {
    if (presentation == 1) {
        PostQuitMessage(0);
        // Saved by value at the moment of posting, since the trace keeps counting; unchanged
        // totals after the run mean the pump passed nothing on from here.
        notes.atQuitPost = PumpCounts{Count(HeadlessCall::kTranslateMessage),
                                Count(HeadlessCall::kDispatchMessageA)};
    }
}

TEST_F(MainLoopTest, QuitMessageIsNeitherTranslatedNorDispatched) {
    notes_.action = PostQuitAndNoteThePump;
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    EXPECT_EQ(HeadlessTrace().presentationCount, 1u);
    EXPECT_EQ(Count(HeadlessCall::kTranslateMessage), notes_.atQuitPost.translated);
    EXPECT_EQ(Count(HeadlessCall::kDispatchMessageA), notes_.atQuitPost.dispatched);
}

void PostEscThenAnotherKey(FrameNotes&, uint32_t presentation) {
    if (presentation == 1) {
        // Esc goes first, so the other key is still waiting in the queue when the program decides
        // to end.
        HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        HeadlessPostMessage(WM_KEYDOWN, 'W', 0);
    }
}

TEST_F(MainLoopTest, QueueIsDrainedCompletelyOnceTheProgramIsEnding) {
    notes_.action = PostEscThenAnotherKey;
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.presentationCount, 1u);
    bool sawOtherKey = false;
    for (int32_t i = 0; i < trace.defaultsLength; ++i) {
        EXPECT_FALSE(trace.defaults[i].message == WM_KEYDOWN &&
                     trace.defaults[i].wParam == static_cast<WPARAM>(VK_ESCAPE));
        // Accumulates over the loop, so later messages cannot clear an earlier match.
        sawOtherKey |= trace.defaults[i].message == WM_KEYDOWN && trace.defaults[i].wParam == 'W';
    }
    EXPECT_TRUE(sawOtherKey);
}

}  // namespace
