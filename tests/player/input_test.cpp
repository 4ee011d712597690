// input_test.cpp -- keyboard sampling through the headless layer's scripted keys
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "core/window_records.h"
#include "core/engine_state.h"
#include "player/input.h"
#include "player/poll_input.h"
#include "player/settings.h"
#include "tests/support/engine_reset.h"

namespace {

// Plays scripted key states through the headless platform layer and checks what PollInput leaves
// in the shared engine records. A test scripts a key list per frame, polls, reads InputState,
// FrameClock or PlayerInput, and moves on with HeadlessAdvanceFrame; the headless trace shows
// which queries were made. The records carry over from one poll to the next, so a press is judged
// against the frame before it. The window handle here only has to differ from kHeadlessWindow, to
// put the focus elsewhere.
const HWND kOtherWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));

// Gives the engine's window the foreground, because PollInput ignores the keys while another
// window has it. The foreground is set after HeadlessReset, which has to come first so that the
// choice survives.
class PollInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        WindowContext.windowHandle = kHeadlessWindow;
        HeadlessSetForegroundWindow(kHeadlessWindow);
    }
    void TearDown() override { HeadlessReset(); }
};

// The eight held-key flags, in record order.
struct Flags {
    uint8_t forward, backward, strafeLeft, strafeRight, turnLeft, turnRight, use, run;
    bool operator==(const Flags&) const = default;
};

Flags HeldFlags() {
    return {InputState.forward,  InputState.backward,  InputState.strafeLeft,
            InputState.strafeRight, InputState.turnLeft, InputState.turnRight,
            InputState.use,      InputState.run};
}

// Prints a failed comparison as eight digits, so forward together with use reads 10000010. The int
// conversions are needed because a uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << int{f.forward} << int{f.backward} << int{f.strafeLeft} << int{f.strafeRight}
               << int{f.turnLeft} << int{f.turnRight} << int{f.use} << int{f.run};
}

}  // namespace

// One script runs through all the cases, so a frame must also clear what the frame before it set:
// frame 2 drops W, and frame 19 goes from eight flags down to strafeRight alone. Frame 17 presses
// Esc, and the frames after it still expect their flags.
TEST_F(PollInputTest, HeldKeysSetTheirFlags) {
    struct Case {
        std::vector<int> keys;
        Flags expected;
    };
    const std::vector<Case> cases = {
        {{'W'}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{VK_UP}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{'W', VK_UP}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{'S'}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {{VK_DOWN}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {{'S', VK_DOWN}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {{'W', 'S'}, {1, 1, 0, 0, 0, 0, 0, 0}},
        {{'A'}, {0, 0, 1, 0, 0, 0, 0, 0}},
        {{'D'}, {0, 0, 0, 1, 0, 0, 0, 0}},
        {{VK_LEFT}, {0, 0, 0, 0, 1, 0, 0, 0}},
        {{VK_RIGHT}, {0, 0, 0, 0, 0, 1, 0, 0}},
        {{'E'}, {0, 0, 0, 0, 0, 0, 1, 0}},
        {{VK_SPACE}, {0, 0, 0, 0, 0, 0, 1, 0}},
        {{'E', VK_SPACE}, {0, 0, 0, 0, 0, 0, 1, 0}},
        {{VK_SHIFT}, {0, 0, 0, 0, 0, 0, 0, 1}},
        {{'Q', 'X', 'M', VK_ESCAPE}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{'W', 'S', 'A', 'D', VK_LEFT, VK_RIGHT, 'E', VK_SHIFT}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{'D'}, {0, 0, 0, 1, 0, 0, 0, 0}},
    };
    std::vector<std::vector<int>> script;
    for (const Case& c : cases) {
        script.push_back(c.keys);
    }
    HeadlessSetKeyScript(script);
    for (size_t frame = 0; frame < cases.size(); ++frame) {
        PollInput();
        EXPECT_EQ(HeldFlags(), cases[frame].expected) << "frame " << frame + 1;
        HeadlessAdvanceFrame();
    }
}

TEST_F(PollInputTest, MinimapFlipsOncePerPressOfM) {
    HeadlessSetKeyScript({{'M'}, {'M'}, {'M'}, {}, {'M'}, {}, {}, {'M'}});
    // The flag starts at 1. The press in frame 1 makes it 0, holding M through frame 3 changes
    // nothing, and the presses in frames 5 and 8 give 1 and 0.
    const uint8_t expected[] = {0, 0, 0, 0, 1, 1, 1, 0};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        PollInput();
        EXPECT_EQ(InputState.minimapVisible, expected[frame]) << "frame " << frame + 1;
        HeadlessAdvanceFrame();
    }
}

TEST_F(PollInputTest, HeldMWhoseAutoRepeatSetsThePressBitFlipsTheMinimapOnce) {
    // With auto-repeat the press bit comes back while M stays down, so that bit alone cannot mark
    // a new press; M must also have been up in the frame before. The presses in frames 1, 7 and 9
    // give 0, 1 and 0.
    HeadlessSetAutoRepeat(true);
    // Held for five frames, up for one, a tap, held again for three.
    HeadlessSetKeyScript({{'M'}, {'M'}, {'M'}, {'M'}, {'M'}, {}, {'M'}, {}, {'M'}, {'M'}, {'M'}});
    const uint8_t expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        PollInput();
        EXPECT_EQ(InputState.minimapVisible, expected[frame]) << "frame " << frame + 1;
        HeadlessAdvanceFrame();
    }
}

TEST_F(PollInputTest, PressAndReleaseBetweenTwoFramesFlipsTheMinimap) {
    // M goes down and up again in frame 2, which makes no query: frame 3 sees only bit 0.
    HeadlessSetKeyScript({{}, {'M'}, {}});
    PollInput();
    HeadlessAdvanceFrame();
    HeadlessAdvanceFrame();
    PollInput();
    EXPECT_EQ(InputState.minimapVisible, 0);
}

TEST_F(PollInputTest, EscClearsRunningForGoodAndTheFlagsAreStillWritten) {
    HeadlessSetKeyScript({{'W', VK_ESCAPE}, {}});
    PollInput();
    EXPECT_EQ(FrameClock.running, 0);
    EXPECT_EQ(InputState.forward, 1);
    HeadlessAdvanceFrame();
    // Esc is up in this frame, yet running stays 0: polling clears it and does not set it again.
    PollInput();
    EXPECT_EQ(FrameClock.running, 0);
    EXPECT_EQ(InputState.forward, 0);
}

TEST_F(PollInputTest, KeysTypedIntoAnotherWindowAreIgnored) {
    HeadlessSetKeyScript({{'W', 'E'}, {'W', 'E', 'M', VK_ESCAPE}, {'W', 'E', 'M'}, {'M'}});
    PollInput();
    EXPECT_EQ(HeldFlags(), (Flags{1, 0, 0, 0, 0, 0, 1, 0}));

    HeadlessAdvanceFrame();
    HeadlessSetForegroundWindow(kOtherWindow);
    // W and E are still down, but a poll without focus writes zeros over the flags from frame 1
    // instead of leaving them standing.
    PollInput();
    EXPECT_EQ(HeldFlags(), (Flags{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(InputState.minimapVisible, 1);
    EXPECT_EQ(FrameClock.running, 1);

    // Back in front: held keys count again, but the press of M made elsewhere is gone.
    HeadlessAdvanceFrame();
    HeadlessSetForegroundWindow(kHeadlessWindow);
    PollInput();
    EXPECT_EQ(HeldFlags(), (Flags{1, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(InputState.minimapVisible, 1);
    EXPECT_EQ(FrameClock.running, 1);
}

TEST_F(PollInputTest, QueriesTheThirteenKeysInTheirFixedOrderWithOrWithoutFocus) {
    // W, Up, S, Down, A, D, Left, Right, E, Space, Shift, M, Esc.
    const int expected[] = {0x57, 0x26, 0x53, 0x28, 0x41, 0x44, 0x25,
                            0x27, 0x45, 0x20, 0x10, 0x4D, 0x1B};
    PollInput();
    HeadlessAdvanceFrame();
    HeadlessSetForegroundWindow(kOtherWindow);
    PollInput();
    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.keyQueryLength, 26);
    // The index modulo 13 starts the expected list again at query 13, the first one of the poll
    // without focus.
    for (int32_t i = 0; i < 26; ++i) {
        EXPECT_EQ(trace.keyQueries[i], expected[i % 13]) << "query " << i;
    }
}

TEST_F(PollInputTest, EveryCallMakesThirteenQueriesWithOrWithoutFocus) {
    HeadlessSetKeyScript({{'W'}, {'W'}});
    PollInput();
    EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kGetAsyncKeyState)], 13u);
    HeadlessAdvanceFrame();
    HeadlessSetForegroundWindow(kOtherWindow);
    PollInput();
    EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kGetAsyncKeyState)], 26u);
    // The foreground window is asked for once per poll, not once per key.
    EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kGetForegroundWindow)], 2u);
}

TEST_F(PollInputTest, BindingsChooseTheQueriesInActionOrder) {
    GameSettings.keys[kActionForward][0] = 'I';
    GameSettings.keys[kActionForward][1] = kNoKey;
    GameSettings.keys[kActionUse][1] = kNoKey;
    GameSettings.keys[kActionMinimap][1] = VK_TAB;
    GameSettings.keys[kActionExit][0] = kNoKey;
    PollInput();
    const int expected[] = {'I', 'S', VK_DOWN, 'A', 'D', VK_LEFT, VK_RIGHT, 'E', VK_SHIFT,
                            'M', VK_TAB};
    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.keyQueryLength, static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < trace.keyQueryLength; ++i) {
        EXPECT_EQ(trace.keyQueries[i], expected[i]) << "query " << i;
    }
}

TEST_F(PollInputTest, BoundKeysActAndUnboundDefaultsDoNot) {
    GameSettings.keys[kActionForward][0] = 'I';
    GameSettings.keys[kActionForward][1] = kNoKey;
    GameSettings.keys[kActionMinimap][0] = VK_TAB;
    GameSettings.keys[kActionExit][0] = 'Q';
    struct Case {
        std::vector<int> keys;
        Flags expected;
        uint8_t minimapVisible;
        int32_t running;
    };
    const std::vector<Case> cases = {
        {{'W', VK_UP, 'M', VK_ESCAPE}, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
        {{'I'}, {1, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
        {{VK_TAB}, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 1},
        {{'Q'}, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (size_t frame = 0; frame < cases.size(); ++frame) {
        HeadlessSetKeyScript({cases[frame].keys});
        PollInput();
        EXPECT_EQ(HeldFlags(), cases[frame].expected) << "frame " << frame + 1;
        EXPECT_EQ(InputState.minimapVisible, cases[frame].minimapVisible) << "frame " << frame + 1;
        EXPECT_EQ(FrameClock.running, cases[frame].running) << "frame " << frame + 1;
        // The headless reset drops the foreground window along with the script, so the focus is
        // given back for the next case. The engine records are left alone: the minimap hidden by
        // Tab is still hidden in the Q case, which presses nothing bound to it.
        HeadlessReset();
        HeadlessSetForegroundWindow(kHeadlessWindow);
    }
}

// With alwaysRun set, the run flag is the opposite of the run key: 1 with Shift up, 0 with Shift
// down. Losing the focus gives 0 as well, so alwaysRun must not be applied to an unfocused frame.
TEST_F(PollInputTest, AlwaysRunMakesTheRunKeyWalk) {
    GameSettings.alwaysRun = 1;
    HeadlessSetKeyScript({{'W'}, {'W', VK_SHIFT}});
    PollInput();
    EXPECT_EQ(InputState.run, 1);
    HeadlessAdvanceFrame();
    PollInput();
    EXPECT_EQ(InputState.run, 0);
    HeadlessAdvanceFrame();
    HeadlessSetForegroundWindow(kOtherWindow);
    PollInput();
    EXPECT_EQ(InputState.run, 0);
}

// A use starts when it is held now and was not held in the previous record. E is down in both
// frames, so only the first one counts, and W shows up in the current record alone.
TEST_F(PollInputTest, TheRecordKeepsThisFrameBesideThePrevious) {
    HeadlessSetKeyScript({{'E'}, {'E', 'W'}});
    PollInput();
    EXPECT_TRUE(UseStarted());
    HeadlessAdvanceFrame();
    PollInput();
    EXPECT_FALSE(UseStarted());
    EXPECT_EQ(PlayerInput.previous.held[kActionUse], 1);
    EXPECT_EQ(PlayerInput.previous.held[kActionForward], 0);
    EXPECT_EQ(PlayerInput.current.held[kActionForward], 1);
}
