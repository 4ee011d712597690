// sdl_test.cpp -- the SDL layer's keys on its screenless dummy driver: presses, repeats, mapping
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/winapi.h"

namespace {

struct KeyDown {
    WPARAM virtualKey;
    LPARAM lParam;
};

// The key-down messages the window procedure received.
std::vector<KeyDown> KeyDowns;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        KeyDowns.push_back(KeyDown{wParam, lParam});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SdlLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by the caller, a screenless driver is accepted: this test needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        KeyDowns.clear();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "SdlTestClass";
        RegisterClassExA(&windowClass);
        window_ = CreateWindowExA(0, "SdlTestClass", "SDL test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }

    void TearDown() override {
        if (window_ != nullptr) {
            DefWindowProcA(window_, WM_CLOSE, 0, 0);
        }
        Pump();
    }

    // An SDL key-down event, as SDL reports a press (repeat 0) or an auto-repeat (repeat 1).
    static void PushKeyDown(SDL_Keycode key, uint8_t repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchMessageA(&msg);
            }
        }
    }

    static uint16_t Query(int virtualKey) {
        return static_cast<uint16_t>(GetAsyncKeyState(virtualKey));
    }

    HWND window_ = nullptr;
};

}  // namespace

TEST_F(SdlLayerTest, AutoRepeatIsAKeyDownMessageButNoPress) {
    PushKeyDown(SDLK_m, 1);
    Pump();
    EXPECT_EQ(Query('M') & 0x0001, 0);
    ASSERT_EQ(KeyDowns.size(), 1u);
    EXPECT_EQ(KeyDowns[0].virtualKey, static_cast<WPARAM>(0x4D));
    EXPECT_EQ(KeyDowns[0].lParam, LPARAM{1} | LPARAM{1} << 30) << "repeat count 1, key was down";

    PushKeyDown(SDLK_m, 0);
    PushKeyDown(SDLK_m, 1);
    PushKeyDown(SDLK_m, 1);
    Pump();
    EXPECT_EQ(Query('M') & 0x0001, 0x0001) << "the press";
    EXPECT_EQ(Query('M') & 0x0001, 0) << "reported once, to the first query after it";
    ASSERT_EQ(KeyDowns.size(), 4u);
    EXPECT_EQ(KeyDowns[1].lParam, LPARAM{1});
}

TEST_F(SdlLayerTest, OnlyTheKeysTheEngineQueriesAreMapped) {
    struct Case {
        SDL_Keycode key;
        int virtualKey;
    };
    const Case mapped[] = {
        {SDLK_w, 0x57},     {SDLK_s, 0x53},      {SDLK_a, 0x41},     {SDLK_d, 0x44},
        {SDLK_e, 0x45},     {SDLK_m, 0x4D},      {SDLK_UP, 0x26},    {SDLK_DOWN, 0x28},
        {SDLK_LEFT, 0x25},  {SDLK_RIGHT, 0x27},  {SDLK_SPACE, 0x20}, {SDLK_LSHIFT, 0x10},
        {SDLK_RSHIFT, 0x10}, {SDLK_ESCAPE, 0x1B},
    };
    for (const Case& c : mapped) {
        KeyDowns.clear();
        PushKeyDown(c.key, 0);
        Pump();
        ASSERT_EQ(KeyDowns.size(), 1u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(KeyDowns[0].virtualKey, static_cast<WPARAM>(c.virtualKey))
            << SDL_GetKeyName(c.key);
        EXPECT_EQ(Query(c.virtualKey) & 0x0001, 0x0001) << SDL_GetKeyName(c.key);
    }
    KeyDowns.clear();
    for (SDL_Keycode key : {SDLK_q, SDLK_1, SDLK_F1, SDLK_RETURN, SDLK_LCTRL, SDLK_TAB}) {
        PushKeyDown(key, 0);
    }
    Pump();
    EXPECT_TRUE(KeyDowns.empty());
    for (int virtualKey : {0x51, 0x31, 0x70, 0x0D, 0x11, 0x09}) {  // Q 1 F1 Return Ctrl Tab
        EXPECT_EQ(Query(virtualKey), 0) << virtualKey;
    }
}
