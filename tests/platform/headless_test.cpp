// headless_test.cpp -- the headless layer keeps the contracts the engine relies on
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless.h"
#include "tests/support/engine_reset.h"

namespace {

class HeadlessLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
    }
    void TearDown() override { HeadlessReset(); }
};

constexpr uint16_t kDown = 0x8000;
constexpr uint16_t kPressed = 0x0001;

uint16_t Query(int virtualKey) {
    return static_cast<uint16_t>(GetAsyncKeyState(virtualKey));
}

void Present() {
    static uint32_t pixels[kHeadlessFrameWidth * kHeadlessFrameHeight];
    StretchDIBits(nullptr, 0, 0, 1280, 960, 0, 0, kHeadlessFrameWidth, kHeadlessFrameHeight,
                  pixels, nullptr, DIB_RGB_COLORS, SRCCOPY);
}

UINT messagesSeen[16];
int messagesSeenCount;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (messagesSeenCount < 16) {
        messagesSeen[messagesSeenCount++] = message;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow() {
    messagesSeenCount = 0;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "TestClass";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "TestClass", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                           nullptr, nullptr, nullptr);
}

}  // namespace

TEST_F(HeadlessLayer, KeyStatesFollowTheScriptFrameByFrame) {
    HeadlessSetKeyScript({{'W'}, {'W', 'A'}, {}, {'W'}});
    // Frame 1: W newly held (frame 0 holds nothing); A up.
    EXPECT_EQ(Query('W'), kDown | kPressed);
    EXPECT_EQ(Query('A'), 0);
    HeadlessAdvanceFrame();
    // Frame 2: W still held, so no press; A newly held.
    EXPECT_EQ(Query('W'), kDown);
    EXPECT_EQ(Query('A'), kDown | kPressed);
    HeadlessAdvanceFrame();
    EXPECT_EQ(Query('W'), 0);
    EXPECT_EQ(Query('A'), 0);
    HeadlessAdvanceFrame();
    // Frame 4: W pressed again after a frame up.
    EXPECT_EQ(Query('W'), kDown | kPressed);
    HeadlessAdvanceFrame();
    // Past the end of the script no key is held.
    EXPECT_EQ(Query('W'), 0);
    EXPECT_EQ(HeadlessCurrentFrame(), 5u);
}

TEST_F(HeadlessLayer, PressBitComesOnlyWithTheFirstQueryInAFrame) {
    HeadlessSetKeyScript({{'M'}});
    EXPECT_EQ(Query('M'), kDown | kPressed);
    EXPECT_EQ(Query('M'), kDown);
}

TEST_F(HeadlessLayer, PressBitReportsEveryPressSinceThatKeysPreviousQuery) {
    // Frames 1-7 of M: up, down, down, up, up, down, up.
    HeadlessSetKeyScript({{}, {'M'}, {'M'}, {}, {}, {'M'}, {}});
    struct Step {
        bool query;         // whether frame k queries M at all
        uint16_t expected;  // the result of that query
    };
    const Step steps[] = {
        {true, 0},                 // 1: up, nothing pressed
        {false, 0},                // 2: pressed, not queried
        {true, kDown | kPressed},  // 3: still held; the press of frame 2 is reported now
        {true, 0},                 // 4: released
        {false, 0},                // 5
        {false, 0},                // 6: pressed and not queried
        {true, kPressed},          // 7: up again, the press of frame 6 is still reported
    };
    for (size_t frame = 0; frame < std::size(steps); ++frame) {
        if (steps[frame].query) {
            EXPECT_EQ(Query('M'), steps[frame].expected) << "frame " << frame + 1;
        }
        HeadlessAdvanceFrame();
    }
}

TEST_F(HeadlessLayer, AutoRepeatMakesEveryHeldFrameAPress) {
    HeadlessSetAutoRepeat(true);
    HeadlessSetKeyScript({{'M'}, {'M'}, {'M'}, {}});
    const uint16_t expected[] = {kDown | kPressed, kDown | kPressed, kDown | kPressed, 0};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        EXPECT_EQ(Query('M'), expected[frame]) << "frame " << frame + 1;
        // Within a frame only the first query reports the press.
        EXPECT_EQ(Query('M'), expected[frame] & kDown) << "frame " << frame + 1;
        HeadlessAdvanceFrame();
    }
}

TEST_F(HeadlessLayer, KeyQueriesAreLoggedInOrder) {
    Query('W');
    Query(VK_ESCAPE);
    Query(-1);
    const HeadlessTraceRecord& trace = HeadlessTrace();
    ASSERT_EQ(trace.keyQueryLength, 3);
    EXPECT_EQ(trace.keyQueries[0], 0x57);
    EXPECT_EQ(trace.keyQueries[1], 0x1B);
    EXPECT_EQ(trace.keyQueries[2], -1);
}

TEST_F(HeadlessLayer, KeyCodesOutsideTheTableReadAsUp) {
    HeadlessSetKeyScript({{-1, 256, 0xFF}});
    EXPECT_EQ(Query(-1), 0);
    EXPECT_EQ(Query(256), 0);
    EXPECT_EQ(Query(0xFF), kDown | kPressed);
}

TEST_F(HeadlessLayer, EachPresentationEndsAKeyFrameAndIsCaptured) {
    HeadlessSetKeyScript({{VK_ESCAPE}, {}});
    static uint32_t pixels[kHeadlessFrameWidth * kHeadlessFrameHeight];
    pixels[0] = 0x00123456u;
    pixels[kHeadlessFrameWidth * kHeadlessFrameHeight - 1] = 0x00ABCDEFu;
    HeadlessSetClock(500);
    StretchDIBits(kHeadlessDeviceContext, 0, 0, 1280, 960, 0, 0, 320, 240, pixels, nullptr,
                  DIB_RGB_COLORS, SRCCOPY);
    // Frame 2 holds nothing; the press in frame 1 had no query yet, so this one reports it.
    EXPECT_EQ(Query(VK_ESCAPE), kPressed);
    EXPECT_EQ(HeadlessCurrentFrame(), 2u);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    EXPECT_EQ(trace.presentationCount, 1u);
    EXPECT_EQ(trace.presentationTimes[0], 500u);
    EXPECT_EQ(trace.lastPresented[0], 0x00123456u);
    EXPECT_EQ(trace.lastPresented[kHeadlessFrameWidth * kHeadlessFrameHeight - 1], 0x00ABCDEFu);
    EXPECT_EQ(trace.lastPresent.deviceContext, kHeadlessDeviceContext);
    EXPECT_EQ(trace.lastPresent.bits, pixels);
}

TEST_F(HeadlessLayer, ClockMovesOnlyInSleepAndWraps) {
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(GetTickCount(), 0u);
    Sleep(1);
    Sleep(15);
    EXPECT_EQ(GetTickCount(), 16u);
    HeadlessSetClock(0xFFFFFFFFu);
    Sleep(2);
    EXPECT_EQ(GetTickCount(), 1u);
}

TEST_F(HeadlessLayer, QueueDeliversPostedMessagesInOrderThenRunsEmpty) {
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    HeadlessPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(msg.hwnd, kHeadlessWindow);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(HeadlessLayer, CloseRequestReachesTheProcedureAsDestroy) {
    HWND window = MakeWindow();
    ASSERT_EQ(window, kHeadlessWindow);
    HeadlessSetCloseAfterFrames(2);
    MSG msg;
    Present();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    Present();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    messagesSeenCount = 0;
    DispatchMessageA(&msg);
    ASSERT_EQ(messagesSeenCount, 2);
    EXPECT_EQ(messagesSeen[0], WM_CLOSE);
    EXPECT_EQ(messagesSeen[1], WM_DESTROY);
    EXPECT_EQ(HeadlessTrace().window.destroyed, 1);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(HeadlessLayer, ForegroundIsTheLayersWindowUnlessSetOtherwise) {
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    HWND window = MakeWindow();
    EXPECT_EQ(GetForegroundWindow(), window);
    HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
    HeadlessSetForegroundWindow(other);
    EXPECT_EQ(GetForegroundWindow(), other);
}

TEST_F(HeadlessLayer, AdjustWindowRectAddsTheFrame) {
    RECT rect{0, 0, 1280, 960};
    EXPECT_TRUE(AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE));
    // 8-pixel borders on every side and a 23-pixel caption above the top one.
    EXPECT_EQ(rect.left, -8);
    EXPECT_EQ(rect.top, -31);
    EXPECT_EQ(rect.right, 1288);
    EXPECT_EQ(rect.bottom, 968);
}

namespace {
[[noreturn]] void EndWithSeven() {
    ExitProcess(7);
}
void ReturnAtOnce() {}
}  // namespace

TEST_F(HeadlessLayer, ExitProcessReturnsToTheRunWithItsCode) {
    EXPECT_EQ(HeadlessRun(EndWithSeven), 7);
    EXPECT_EQ(HeadlessTrace().callCounts[static_cast<int>(HeadlessCall::kExitProcess)], 1u);
    EXPECT_EQ(HeadlessRun(ReturnAtOnce), kHeadlessReturnedExitCode);
}

TEST_F(HeadlessLayer, ResetForgetsEverything) {
    MakeWindow();
    HeadlessSetKeyScript({{'W'}});
    HeadlessSetAutoRepeat(true);
    HeadlessSetClock(1234);
    PostQuitMessage(0);
    Present();
    HeadlessReset();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(Query('W'), 0);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(HeadlessTrace().presentationCount, 0u);
    EXPECT_EQ(HeadlessCurrentFrame(), 1u);
    EXPECT_EQ(HeadlessTrace().keyQueryLength, 1);
    // Auto-repeat is off again: a key held in two frames is pressed only in the first.
    HeadlessSetKeyScript({{'A'}, {'A'}});
    EXPECT_EQ(Query('A'), kDown | kPressed);
    HeadlessAdvanceFrame();
    EXPECT_EQ(Query('A'), kDown);
}
