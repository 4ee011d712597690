// mouse_capture_test.cpp -- taking the mouse with a click, turning by it, letting it go, headless
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "app/main_loop.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "player/devices.h"
#include "player/settings.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the engine through RunEngine on the headless platform and checks when a click takes the
// mouse, how motion turns the player and what lets the mouse go. A test files steps in a Script
// under a presentation number; OnPresent first records the angle and the taken flag of the frame
// just shown, then runs the step, so the effect of a step shows from the next frame on. After Run
// returns, the tests compare these lists and the platform's call trace. The limit here bounds runs
// that a key should end, so a key that fails gives a wrong frame count and not an endless loop.
constexpr uint32_t kSafetyClose = 100;

LPARAM Point(int x, int y) {
    // x goes into the low word and y into the high word, as mouse messages carry them: (640, 480)
    // gives 0x01E00280.
    return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

// What to do after each presentation, and what each frame ended with.
struct Script {
    // The key is the presentation number, counted from 1; a frame without an entry just gets
    // recorded.
    std::map<uint32_t, std::function<void()>> after;
    std::vector<int32_t> angles;  // angles[k]: after frame k
    std::vector<int32_t> taken;
};

void OnPresent(void* context, uint32_t presentation) {
    Script& script = *static_cast<Script*>(context);
    // Recording comes before the step: a click posted after frame 1 can first show in entry 2.
    script.angles.push_back(PlayerState.angle);
    script.taken.push_back(InputDevices.mouseTaken);
    const auto step = script.after.find(presentation);
    if (step != script.after.end()) {
        step->second();
    }
}

void Click(int x = 640, int y = 480) {
    HeadlessPostMessage(WM_LBUTTONDOWN, 0, Point(x, y));
}

void PressExitKey(bool repeat = false) {
    // Bit 30 says the key was already down, which marks the message as auto-repeat; the low bits
    // hold a repeat count of 1.
    HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, repeat ? (LPARAM{1} | LPARAM{1} << 30) : 1);
}

class MouseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        // Frames count from 1, so entry 0 is filled by hand to make index k belong to frame k.
        script_.angles.push_back(0);
        script_.taken.push_back(0);
        HeadlessSetPresentCallback(OnPresent, &script_);
        HeadlessSetCloseAfterFrames(kSafetyClose);
    }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }
    int Run(uint32_t frames) {
        // This replaces the limit set in SetUp.
        HeadlessSetCloseAfterFrames(frames);
        return HeadlessRun(RunEngine);
    }
    ScratchDir dir_;
    Script script_;
};

}  // namespace

TEST_F(MouseCaptureTest, AClickTakesTheMouseAndSlowMotionTurnsWithTheRemainderKept) {
    // 3 counts a frame at 16 units per 100 counts: 0.48 of an angle unit each frame.
    for (uint32_t frame = 1; frame <= 20; ++frame) {
        script_.after[frame] = [frame] {
            if (frame == 2) {
                // The click goes out ahead of this step's motion, yet that motion must not count
                // either: the first counts that turn come after frame 3 and show in frame 4.
                Click();
            }
            // The 7 vertical counts must have no effect; the expected angles use the 3 horizontal
            // ones alone.
            HeadlessMoveMouse(3, 7);
        };
    }
    ASSERT_EQ(Run(21), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.rawMouseTarget, kHeadlessWindow);
    EXPECT_EQ(trace.cursorCount, -1);
    ASSERT_EQ(trace.cursorClipped, 1);
    // The client area, on the screen: inside the frame of the window at 100, 50.
    EXPECT_EQ(trace.cursorClip.left, 100 + kHeadlessBorder);
    EXPECT_EQ(trace.cursorClip.top, 50 + kHeadlessBorder + kHeadlessCaption);
    EXPECT_EQ(trace.cursorClip.right - trace.cursorClip.left, 1280);
    EXPECT_EQ(trace.cursorClip.bottom - trace.cursorClip.top, 960);
    // Frames 1 to 3 turn nothing: motion before the click took the mouse is not the game's.
    for (uint32_t frame = 1; frame <= 21; ++frame) {
        const int32_t countsSoFar = frame >= 4 ? 3 * static_cast<int32_t>(frame - 3) : 0;
        // Dividing the running total keeps the fractions: 6 counts give 9600 / 10000 = 0 in frame
        // 5, 9 give 14400 / 10000 = 1 in frame 6, and 54 give 8 in frame 21. Dropping the
        // remainder each frame would leave the angle at 0.
        EXPECT_EQ(script_.angles[frame], countsSoFar * 1600 / 10000) << "frame " << frame;
    }
}

TEST_F(MouseCaptureTest, TheFirstExitKeyLetsTheMouseGoAndTheNextEndsTheGame) {
    std::vector<std::vector<int>> keys(12);
    keys[4] = {VK_ESCAPE};  // frames 5 to 7 hold the key that let the mouse go
    keys[5] = {VK_ESCAPE};
    keys[6] = {VK_ESCAPE};
    HeadlessSetKeyScript(keys);
    script_.after[1] = [] { Click(); };
    script_.after[4] = [] { PressExitKey(); };
    // Neither this repeat message nor the key still held down may pass for the second press that
    // ends the game.
    script_.after[5] = [] { PressExitKey(true); };
    // If these counts still reached the game they would turn it by 80 units.
    script_.after[6] = [] { HeadlessMoveMouse(500, 0); };
    script_.after[9] = [] { PressExitKey(); };
    ASSERT_EQ(Run(kSafetyClose), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    // Far below kSafetyClose, so the second press ended the run and not the frame limit.
    EXPECT_EQ(trace.presentationCount, 9u);
    EXPECT_EQ(trace.rawMouseTarget, nullptr);
    // The count is -1 while the mouse is taken, so 0 shows that hiding and showing the cursor
    // balance.
    EXPECT_EQ(trace.cursorCount, 0);
    EXPECT_EQ(trace.cursorClipped, 0);
    EXPECT_EQ(trace.quitPosted, 1);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 1, 1, 1, 0, 0, 0, 0, 0}), script_.taken);
    // Motion after the mouse was let go turns nothing.
    EXPECT_EQ(script_.angles[9], 0);
}

TEST_F(MouseCaptureTest, LosingTheFocusLetsTheMouseGo) {
    script_.after[1] = [] { Click(); };
    script_.after[2] = [] { HeadlessMoveMouse(100, 0); };
    script_.after[3] = [] {
        HeadlessPostMessage(WM_KILLFOCUS, 0, 0);
        // Sent behind the focus message, so it must no longer turn: the angle stays at the 16 from
        // the 100 counts before, not 32.
        HeadlessMoveMouse(100, 0);
    };
    script_.after[4] = [] { HeadlessMoveMouse(100, 0); };
    ASSERT_EQ(Run(6), 0);
    EXPECT_EQ(script_.angles[3], 16);
    EXPECT_EQ(script_.angles[6], 16);
    EXPECT_EQ(HeadlessTrace().rawMouseTarget, nullptr);
    EXPECT_EQ(HeadlessTrace().cursorCount, 0);
}

TEST_F(MouseCaptureTest, SettingsInvertScaleOrSwitchOffTheMouse) {
    struct Case {
        uint8_t turn;
        uint8_t invert;
        int32_t sensitivity;
        int32_t angle;  // after 250 counts to the right
    };
    // The angle is 250 * sensitivity / 10000, cut to whole units. A full turn is 512, so 40 units
    // the other way from 0 end at 472.
    const Case cases[] = {
        {1, 0, 1600, 40},
        {1, 1, 1600, 512 - 40},
        {1, 0, 125, 3},  // 3.125
        {1, 0, 0, 0},
        {0, 0, 1600, 0},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        HeadlessReset();
        // SetUp ran once for the whole loop, so its work is repeated per case; leftover entries
        // would make angles[3] a frame of an earlier case.
        script_ = Script{};
        script_.angles.push_back(0);
        script_.taken.push_back(0);
        HeadlessSetPresentCallback(OnPresent, &script_);
        GameSettings.mouseTurn = c.turn;
        GameSettings.mouseInvert = c.invert;
        GameSettings.mouseSensitivity = c.sensitivity;
        script_.after[1] = [] { Click(); };
        script_.after[2] = [] { HeadlessMoveMouse(250, 0); };
        ASSERT_EQ(Run(3), 0);
        EXPECT_EQ(script_.angles[3], c.angle) << int{c.invert} << " " << c.sensitivity;
        // Sensitivity 0 still takes the mouse and registers it once; mouseTurn at 0 is what
        // prevents the registration.
        EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kRegisterRawInputDevices)],
                  c.turn != 0 ? 1u : 0u);
    }
}

TEST_F(MouseCaptureTest, OnlyAClickInThePictureTakesTheMouse) {
    // A 1500 x 1100 client area shows the 4x picture at 110, 70.
    script_.after[1] = [] {
        // The size passed is that of the outer window, so borders and caption are added to reach
        // the client area. The 1280 x 960 picture sits in its middle: (1500 - 1280) / 2 = 110 and
        // (1100 - 960) / 2 = 70.
        SetWindowPos(kHeadlessWindow, nullptr, 0, 0, 1500 + 2 * kHeadlessBorder,
                     1100 + kHeadlessCaption + 2 * kHeadlessBorder, 0);
        Click(50, 500);
    };
    // The picture ends at x 1389, so this click lands in the right margin; the one after frame 3
    // hits the picture's first pixel.
    script_.after[2] = [] { Click(1495, 500); };
    script_.after[3] = [] { Click(110, 70); };
    ASSERT_EQ(Run(5), 0);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 1, 1}), script_.taken);
}

// The picture of a 1280 x 960 client area covers x 0..1279 and y 0..959, its last pixels included.
TEST_F(MouseCaptureTest, AClickOnThePicturesEdgeTakesTheMouseAndOnePixelBeyondDoesNot) {
    const struct {
        int x;
        int y;
        int32_t taken;
    } cases[] = {
        {0, 0, 1},    {1279, 959, 1}, {1279, 0, 1}, {0, 959, 1},
        {1280, 480, 0}, {640, 960, 0}, {1280, 960, 0}, {-1, 480, 0}, {640, -1, 0},
    };
    for (const auto& c : cases) {
        ResetEngineState();
        HeadlessReset();
        // This script has no entry 0 put in by hand, so two frames leave two entries and back() is
        // frame 2, the first after the click.
        Script script;
        script.after[1] = [&c] { Click(c.x, c.y); };
        HeadlessSetPresentCallback(OnPresent, &script);
        ASSERT_EQ(Run(2), 0);
        ASSERT_EQ(script.taken.size(), 2u);
        EXPECT_EQ(script.taken.back(), c.taken) << c.x << "," << c.y;
    }
}

TEST_F(MouseCaptureTest, WithoutAClickNoMouseCallIsMade) {
    script_.after[1] = [] { HeadlessMoveMouse(1000, 0); };
    ASSERT_EQ(Run(4), 0);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    for (HeadlessCall call : {HeadlessCall::kRegisterRawInputDevices, HeadlessCall::kShowCursor,
                              HeadlessCall::kClipCursor, HeadlessCall::kClientToScreen}) {
        EXPECT_EQ(trace.callCounts[static_cast<int>(call)], 0u);
    }
    EXPECT_EQ(script_.angles[4], 0);
}

TEST_F(MouseCaptureTest, TheExitBindingDecidesWhichKeyMessageEndsTheGame) {
    GameSettings.keys[kActionExit][0] = 'Q';
    script_.after[2] = [] { PressExitKey(); };  // Esc, no longer an exit key
    // The mouse was not taken, so one press of the bound key is enough to end the game.
    script_.after[4] = [] { HeadlessPostMessage(WM_KEYDOWN, 'Q', 1); };
    ASSERT_EQ(Run(kSafetyClose), 0);
    EXPECT_EQ(HeadlessTrace().presentationCount, 4u);
    EXPECT_EQ(HeadlessTrace().quitPosted, 1);
}

TEST_F(MouseCaptureTest, TheCursorStaysInTheWindowWhereverItGoes) {
    script_.after[1] = [] { Click(); };
    script_.after[2] = [] {
        SetWindowPos(kHeadlessWindow, nullptr, 300, 200, 800 + 2 * kHeadlessBorder,
                     600 + kHeadlessCaption + 2 * kHeadlessBorder, 0);
        // The message carries no size, so the new clip rectangle has to come from the window's own
        // position and client area.
        HeadlessPostMessage(WM_SIZE, 0, 0);
    };
    ASSERT_EQ(Run(4), 0);
    const RECT& clip = HeadlessTrace().cursorClip;
    EXPECT_EQ(clip.left, 300 + kHeadlessBorder);
    EXPECT_EQ(clip.top, 200 + kHeadlessBorder + kHeadlessCaption);
    EXPECT_EQ(clip.right - clip.left, 800);
    EXPECT_EQ(clip.bottom - clip.top, 600);
}
