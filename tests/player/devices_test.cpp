// devices_test.cpp -- the remainder rule, and the pad through XInput as the headless layer offers it
#include <gtest/gtest.h>

#include <vector>

#include "core/engine_state.h"
#include "core/window_records.h"
#include "platform/headless.h"
#include "player/devices.h"
#include "player/input.h"
#include "player/poll_input.h"
#include "player/settings.h"
#include "tests/support/engine_reset.h"

namespace {

// Checks how motion becomes whole turn steps and how the pad's sticks, buttons and triggers become
// held actions and a turn. Each frame sets a pad state in the headless layer, lets PollInput read
// it together with the scripted keys, and then advances that layer; the tests read the outcome
// from the global PlayerInput, InputState and FrameClock. Because all of this is global, engine
// and headless state are reset before and after each test, and the headless window is put in front
// so that input counts.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        WindowContext.windowHandle = kHeadlessWindow;
        HeadlessSetForegroundWindow(kHeadlessWindow);
    }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }
    // One frame with the pad in this state.
    void Frame(const XINPUT_GAMEPAD& pad, bool connected = true) {
        // The pad must be set before the poll that reads it. Advancing comes last, so that the
        // next poll gets the next entry of the key script.
        HeadlessSetPad(connected, pad);
        PollInput();
        HeadlessAdvanceFrame();
    }
};

// The fields stand in the order of the case rows below, so {1, 0, 1, ...} is forward and strafe
// left.
struct Held {
    uint8_t forward, back, strafeLeft, strafeRight, use, run, minimap, exit;
    bool operator==(const Held&) const = default;
};

// Shows the latest PollInput only, so call it after Frame.
Held HeldNow() {
    const uint8_t* h = PlayerInput.current.held;
    return {h[kActionForward], h[kActionBack], h[kActionStrafeLeft], h[kActionStrafeRight],
            h[kActionUse],     h[kActionRun],  h[kActionMinimap],    h[kActionExit]};
}

// Each flag goes through int because a uint8_t would be printed as a character.
std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << int{h.forward} << int{h.back} << int{h.strafeLeft} << int{h.strafeRight}
               << int{h.use} << int{h.run} << int{h.minimap} << int{h.exit};
}

// The parameters put the left stick before the triggers, while XINPUT_GAMEPAD has the triggers
// first; the body reorders them. The right stick's Y stays 0.
XINPUT_GAMEPAD Pad(WORD buttons, SHORT lx = 0, SHORT ly = 0, BYTE lt = 0, BYTE rt = 0, SHORT rx = 0) {
    return XINPUT_GAMEPAD{buttons, lt, rt, lx, ly, rx, 0};
}

}  // namespace

TEST(TurnWithRemainder, TurnsAddUpToTheExactSumRoundedDownOnce) {
    struct Case {
        std::vector<int64_t> motions;
        int64_t perUnit;
        int64_t divisor;
    };
    const std::vector<Case> cases = {
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 1600, 10000},
        {{-3, -3, -3, -3, -3, -3, -3}, 1600, 10000},
        {{1, -1, 1, -1, 1, -1, 1, -1}, 1600, 10000},
        {{7, -2, 0, 9, -20, 4}, 1, 3},
        {{32767 - 8000, 100, -24767}, 6, 32767 - 8000},
        {{2147483647, 2147483647}, 1000000, 10000},
    };
    for (const Case& c : cases) {
        int64_t remainder = 0;
        int64_t turned = 0;
        int64_t moved = 0;
        for (int64_t motion : c.motions) {
            turned += TurnWithRemainder(motion, c.perUnit, c.divisor, remainder);
            moved += motion;
            // The remainder stays in 0..divisor-1 for negative motion too, because turns round
            // down: -3 * 1600 = -4800 gives turn -1 and remainder 5200, not turn 0 and -4800.
            ASSERT_GE(remainder, 0);
            ASSERT_LT(remainder, c.divisor);
            // Within 32 bits the sum is exact; beyond it the angle (mod 512) still is.
            const int64_t exact = (moved * c.perUnit - ((moved * c.perUnit) % c.divisor + c.divisor) % c.divisor) / c.divisor;
            // The exact value is also rounded down, which plain division would not do below zero.
            // Ten motions of 3 make 48000 / 10000, so 4 in all, though each alone is worth less
            // than one step.
            EXPECT_EQ(static_cast<uint32_t>(turned) & 511u, static_cast<uint32_t>(exact) & 511u);
        }
    }
}

TEST_F(PadTest, SticksDPadAndButtonsAskForTheirActions) {
    struct Case {
        XINPUT_GAMEPAD pad;
        Held held;
    };
    const std::vector<Case> cases = {
        {Pad(0), {0, 0, 0, 0, 0, 0, 0, 0}},
        {Pad(0, 0, 8001), {1, 0, 0, 0, 0, 0, 0, 0}},
        {Pad(0, 0, 8000), {0, 0, 0, 0, 0, 0, 0, 0}},  // inside the deadzone
        {Pad(0, 0, -32768), {0, 1, 0, 0, 0, 0, 0, 0}},
        {Pad(0, -9000, 0), {0, 0, 1, 0, 0, 0, 0, 0}},
        {Pad(0, 9000, 0), {0, 0, 0, 1, 0, 0, 0, 0}},
        {Pad(XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_LEFT), {1, 0, 1, 0, 0, 0, 0, 0}},
        {Pad(XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_DPAD_RIGHT), {0, 1, 0, 1, 0, 0, 0, 0}},
        {Pad(XINPUT_GAMEPAD_A), {0, 0, 0, 0, 1, 0, 0, 0}},
        {Pad(XINPUT_GAMEPAD_RIGHT_SHOULDER), {0, 0, 0, 0, 1, 0, 0, 0}},
        {Pad(0, 0, 0, 31), {0, 0, 0, 0, 0, 1, 0, 0}},
        {Pad(0, 0, 0, 0, 200), {0, 0, 0, 0, 0, 1, 0, 0}},
        {Pad(0, 0, 0, 30), {0, 0, 0, 0, 0, 0, 0, 0}},  // a trigger barely touched
        {Pad(XINPUT_GAMEPAD_LEFT_THUMB), {0, 0, 0, 0, 0, 1, 0, 0}},
        {Pad(XINPUT_GAMEPAD_Y), {0, 0, 0, 0, 0, 0, 1, 0}},
        {Pad(XINPUT_GAMEPAD_BACK), {0, 0, 0, 0, 0, 0, 0, 1}},
        {Pad(XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_START), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The rows follow one another without a reset, so each also shows that nothing from the
        // row before stays held.
        Frame(c.pad);
        EXPECT_EQ(HeldNow(), c.held) << c.pad.wButtons << " " << c.pad.sThumbLX << ","
                                     << c.pad.sThumbLY;
    }
}

TEST_F(PadTest, YFlipsTheMinimapOncePerPressAndBackEndsTheGame) {
    // Press, hold, release, press: only the first and last frames flip the map, which starts out
    // visible.
    const WORD presses[] = {XINPUT_GAMEPAD_Y, XINPUT_GAMEPAD_Y, 0, XINPUT_GAMEPAD_Y};
    const uint8_t visible[] = {0, 0, 0, 1};
    for (size_t frame = 0; frame < std::size(presses); ++frame) {
        Frame(Pad(presses[frame]));
        EXPECT_EQ(InputState.minimapVisible, visible[frame]) << frame;
    }
    EXPECT_EQ(FrameClock.running, 1);
    Frame(Pad(XINPUT_GAMEPAD_BACK));
    EXPECT_EQ(FrameClock.running, 0);
}

TEST_F(PadTest, TheRightStickTurnsPastTheDeadzoneWithTheRemainderKept) {
    GameSettings.gamepadTurnSpeed = 6;
    GameSettings.gamepadDeadzone = 8000;
    struct Case {
        SHORT rx;
        int32_t turn;
    };
    // Full deflection turns 6 a frame; a quarter of the travel past the deadzone 1.5.
    const int32_t quarter = 8000 + (32767 - 8000) / 4 + 1;
    // With quarter = 14192 the stick is 6192 past the deadzone, and 6192 * 6 = 37152 over 24767
    // gives 1, remainder 12385; the next frame has 49537, so 2, remainder 3. Without the + 1 in
    // quarter the second sum would be 49525, just short of 2 * 24767. The stick's -32768 has to
    // count as -32767, or its turn would round down to -7.
    const Case cases[] = {
        {32767, 6}, {-32768, -6}, {8000, 0}, {static_cast<SHORT>(quarter), 1},
        {static_cast<SHORT>(quarter), 2}, {static_cast<SHORT>(quarter), 1},
        {static_cast<SHORT>(quarter), 2}, {0, 0},
    };
    for (const Case& c : cases) {
        Frame(Pad(0, 0, 0, 0, 0, c.rx));
        EXPECT_EQ(PlayerInput.current.turn, c.turn) << c.rx;
    }
}

TEST_F(PadTest, PadAndKeysAddUpAndAlwaysRunAppliesToBoth) {
    GameSettings.alwaysRun = 1;
    // One entry per frame: W, no key, Shift.
    HeadlessSetKeyScript({{'W'}, {}, {VK_SHIFT}});
    Frame(Pad(0, 0, 0, 255));  // W and a trigger: walk, as Shift would with always-run
    EXPECT_EQ(HeldNow(), (Held{1, 0, 0, 0, 0, 0, 0, 0}));
    Frame(Pad(XINPUT_GAMEPAD_A));
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 1, 1, 0, 0}));
    Frame(Pad(XINPUT_GAMEPAD_LEFT_THUMB));  // Shift and the stick's click both
    // Both devices are joined before always-run inverts the result. If each inverted it in turn,
    // the two would cancel out and run would be 1.
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PadTest, APadPluggedInLaterIsFoundAndAnUnpluggedOneAsksForNothing) {
    Frame(Pad(XINPUT_GAMEPAD_A), false);
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 0, 0, 0, 0}));
    // Looked for again about once a second.
    int framesUntilFound = 0;
    // The limit of 200 ends the loop if the pad is never found, and the check below then fails.
    while (HeldNow().use == 0 && framesUntilFound < 200) {
        Frame(Pad(XINPUT_GAMEPAD_A));
        ++framesUntilFound;
    }
    EXPECT_GE(framesUntilFound, 1);
    EXPECT_LE(framesUntilFound, 61);
    // Unlike finding a pad, losing one takes effect in the very same frame.
    Frame(Pad(XINPUT_GAMEPAD_A), false);
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PadTest, ADisabledPadOrAnotherWindowInFrontAsksForNothing) {
    GameSettings.gamepadEnabled = 0;
    Frame(Pad(XINPUT_GAMEPAD_A, 0, 32767, 0, 0, 32767));
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PlayerInput.current.turn, 0);
    // Enabled again, so that only the window in front can be what silences the pad in the second
    // half.
    GameSettings.gamepadEnabled = 1;
    HeadlessSetForegroundWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77)));
    Frame(Pad(XINPUT_GAMEPAD_A, 0, 32767, 0, 0, 32767));
    EXPECT_EQ(HeldNow(), (Held{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PlayerInput.current.turn, 0);
}
