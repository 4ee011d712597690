// sdl_test.cpp -- the SDL layer on its screenless dummy driver: presses, repeats, mapping, and the
// parts of the window surface each presentation sends to the screen
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/winapi.h"

namespace {

struct KeyDown {
    WPARAM virtualKey;
    LPARAM lParam;
    UINT message;
};

// The key-down and system-key-down messages the window procedure received.
std::vector<KeyDown> KeyDowns;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        KeyDowns.push_back(KeyDown{wParam, lParam, message});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the layer sent to the screen: the test program is linked with SDL's two surface updates
// wrapped, so each call is counted (whole surface) or its rectangles kept (parts of it).
int WholeUpdates = 0;
std::vector<SDL_Rect> UpdatedRects;
SDL_Window* UpdatedWindow = nullptr;

}  // namespace

extern "C" int __real_SDL_UpdateWindowSurface(SDL_Window* window);
extern "C" int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

extern "C" int __wrap_SDL_UpdateWindowSurface(SDL_Window* window) {
    ++WholeUpdates;
    UpdatedWindow = window;
    return __real_SDL_UpdateWindowSurface(window);
}

extern "C" int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    UpdatedRects.insert(UpdatedRects.end(), rects, rects + count);
    UpdatedWindow = window;
    return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}

namespace {

// The picture the tests present: 16 x 12 pixels into the 64 x 48 test window, four times enlarged.
constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 12;
constexpr int kScale = 4;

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
    static void PushKeyDown(SDL_Keycode key, uint8_t repeat, uint16_t modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushWindowEvent(uint8_t windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Presents the picture four times enlarged over the whole test window, as the engine does.
    void Present(const std::vector<uint32_t>& picture) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kPictureWidth;
        info.bmiHeader.biHeight = -kPictureHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ASSERT_EQ(StretchDIBits(GetDC(window_), 0, 0, kPictureWidth * kScale, kPictureHeight * kScale, 0, 0,
                                kPictureWidth, kPictureHeight, picture.data(), &info, DIB_RGB_COLORS, SRCCOPY),
                  kPictureHeight);
    }

    // The first presentation goes out whole; after the window's own first events are taken,
    // presenting the same picture again sends nothing. The counters start from zero after it.
    void PresentSettled(const std::vector<uint32_t>& picture) {
        Present(picture);
        Pump();
        Present(picture);
        WholeUpdates = 0;
        UpdatedRects.clear();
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

TEST_F(SdlLayerTest, OnlyTheKeysAnActionCanBeBoundToAreMapped) {
    struct Case {
        SDL_Keycode key;
        int virtualKey;
    };
    const Case mapped[] = {
        {SDLK_w, 0x57},      {SDLK_s, 0x53},       {SDLK_a, 0x41},       {SDLK_d, 0x44},
        {SDLK_e, 0x45},      {SDLK_m, 0x4D},       {SDLK_UP, 0x26},      {SDLK_DOWN, 0x28},
        {SDLK_LEFT, 0x25},   {SDLK_RIGHT, 0x27},   {SDLK_SPACE, 0x20},   {SDLK_LSHIFT, 0x10},
        {SDLK_RSHIFT, 0x10}, {SDLK_ESCAPE, 0x1B},  {SDLK_q, 0x51},       {SDLK_z, 0x5A},
        {SDLK_0, 0x30},      {SDLK_9, 0x39},       {SDLK_F1, 0x70},      {SDLK_F10, 0x79},
        {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D},  {SDLK_KP_ENTER, 0x0D}, {SDLK_BACKSPACE, 0x08},
        {SDLK_LCTRL, 0x11},  {SDLK_RCTRL, 0x11},   {SDLK_LALT, 0x12},    {SDLK_RALT, 0x12},
        {SDLK_KP_0, 0x60},   {SDLK_KP_5, 0x65},    {SDLK_KP_9, 0x69},    {SDLK_KP_MULTIPLY, 0x6A},
        {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
    };
    for (const Case& c : mapped) {
        KeyDowns.clear();
        PushKeyDown(c.key, 0);
        Pump();
        ASSERT_EQ(KeyDowns.size(), 1u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(KeyDowns[0].message, static_cast<UINT>(WM_KEYDOWN)) << SDL_GetKeyName(c.key);
        EXPECT_EQ(KeyDowns[0].virtualKey, static_cast<WPARAM>(c.virtualKey))
            << SDL_GetKeyName(c.key);
        EXPECT_EQ(Query(c.virtualKey) & 0x0001, 0x0001) << SDL_GetKeyName(c.key);
    }
    KeyDowns.clear();
    for (SDL_Keycode key : {SDLK_CAPSLOCK, SDLK_HOME, SDLK_INSERT, SDLK_LGUI, SDLK_F13, SDLK_MINUS}) {
        PushKeyDown(key, 0);
    }
    Pump();
    EXPECT_TRUE(KeyDowns.empty());
    for (int virtualKey : {0x14, 0x24, 0x2D, 0x5B, 0x7C, 0xBD}) {
        EXPECT_EQ(Query(virtualKey), 0) << virtualKey;
    }
}

// Rows 1-2 and 9 change, with unchanged rows between: the screen is sent exactly those rows, as
// two bands, so the lower one is not left showing the previous frame.
TEST_F(SdlLayerTest, TwoSeparateChangedRowRangesAreSentAsTwoBands) {
    std::vector<uint32_t> picture(kPictureWidth * kPictureHeight, 0x00203040u);
    PresentSettled(picture);
    Present(picture);
    EXPECT_EQ(WholeUpdates, 0);
    EXPECT_TRUE(UpdatedRects.empty()) << "an unchanged picture sends nothing";

    for (int row : {1, 2, 9}) {
        picture[row * kPictureWidth + 3] = 0x00FFFFFFu;
    }
    Present(picture);
    EXPECT_EQ(WholeUpdates, 0);
    ASSERT_EQ(UpdatedRects.size(), 2u);
    EXPECT_EQ(UpdatedRects[0].x, 0);
    EXPECT_EQ(UpdatedRects[0].y, 4);
    EXPECT_EQ(UpdatedRects[0].w, 64);
    EXPECT_EQ(UpdatedRects[0].h, 8);
    EXPECT_EQ(UpdatedRects[1].x, 0);
    EXPECT_EQ(UpdatedRects[1].y, 36);
    EXPECT_EQ(UpdatedRects[1].w, 64);
    EXPECT_EQ(UpdatedRects[1].h, 4);
    const SDL_Surface* surface = SDL_GetWindowSurface(UpdatedWindow);
    ASSERT_NE(surface, nullptr);
    const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
    EXPECT_EQ(pixels[39 * (surface->pitch / 4) + 13] & 0x00FFFFFFu, 0x00FFFFFFu) << "row 9 upscaled";
}

// After the window was exposed, restored, resized or shown, what it showed may be gone: the
// next frame goes out whole although the picture did not change.
TEST_F(SdlLayerTest, ExposeRestoreResizeAndShowSendTheWholeNextFrame) {
    const std::vector<uint32_t> picture(kPictureWidth * kPictureHeight, 0x00406080u);
    for (uint8_t windowEvent : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED,
                                SDL_WINDOWEVENT_SHOWN}) {
        PresentSettled(picture);
        PushWindowEvent(windowEvent);
        Pump();
        Present(picture);
        EXPECT_EQ(WholeUpdates, 1) << "window event " << int{windowEvent};
    }
}

// Either Alt key with either Enter key is Windows' Alt+Enter: a system key-down of VK_RETURN with
// the Alt bit (29), which toggles fullscreen; Enter alone is no message.
TEST_F(SdlLayerTest, EitherAltWithEitherEnterIsASystemKeyDownOfReturn) {
    const struct {
        SDL_Keycode key;
        uint16_t modifiers;
    } cases[] = {
        {SDLK_RETURN, KMOD_LALT}, {SDLK_RETURN, KMOD_RALT}, {SDLK_KP_ENTER, KMOD_LALT}, {SDLK_KP_ENTER, KMOD_RALT},
    };
    for (const auto& c : cases) {
        KeyDowns.clear();
        PushKeyDown(c.key, 0, c.modifiers);
        Pump();
        ASSERT_EQ(KeyDowns.size(), 1u) << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
        EXPECT_EQ(KeyDowns[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
        EXPECT_EQ(KeyDowns[0].virtualKey, static_cast<WPARAM>(0x0D));
        EXPECT_EQ(KeyDowns[0].lParam, LPARAM{1} | LPARAM{1} << 29);
    }
    // Without Alt it is Enter, a key an action can be bound to.
    KeyDowns.clear();
    PushKeyDown(SDLK_KP_ENTER, 0);
    Pump();
    ASSERT_EQ(KeyDowns.size(), 1u);
    EXPECT_EQ(KeyDowns[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(KeyDowns[0].virtualKey, static_cast<WPARAM>(0x0D));
}

// More events than the layer's message queue holds wait in SDL's own queue for the next calls:
// all 300 auto-repeats reach the window procedure, in order.
TEST_F(SdlLayerTest, EventsBeyondAFullQueueStayInSdlUntilThereIsRoom) {
    for (int i = 0; i < 300; ++i) {
        PushKeyDown(i % 2 == 0 ? SDLK_w : SDLK_s, 1);
    }
    Pump();
    ASSERT_EQ(KeyDowns.size(), 300u);
    for (size_t i = 0; i < KeyDowns.size(); ++i) {
        ASSERT_EQ(KeyDowns[i].virtualKey, static_cast<WPARAM>(i % 2 == 0 ? 'W' : 'S')) << i;
    }
}

namespace {

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

GetStateFunction LayerXInput() {
    const HMODULE library = LoadLibraryA("xinput1_4.dll");
    return library == nullptr ? nullptr
                              : reinterpret_cast<GetStateFunction>(reinterpret_cast<void (*)()>(
                                    GetProcAddress(library, "XInputGetState")));
}

// Pumps until `done` holds or a generous number of pumps has passed.
template <typename Done>
bool PumpUntil(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        SDL_Delay(1);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }
    return done();
}

}  // namespace

// A virtual joystick of the game controller type stands in for a plugged-in pad: it is found
// when it is attached, its controls reach XInput's pad 0 (y axes turned upwards), and it is gone
// when it is detached.
TEST_F(SdlLayerTest, APluggedInControllerIsXInputsPadZeroUntilItIsUnplugged) {
    // The dummy driver's window never has the focus, without which SDL drops pad input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const GetStateFunction getState = LayerXInput();
    ASSERT_NE(getState, nullptr);
    XINPUT_STATE state{};
    EXPECT_EQ(getState(0, &state), ERROR_DEVICE_NOT_CONNECTED);

    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                 SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    ASSERT_TRUE(PumpUntil([&] { return getState(0, &state) == ERROR_SUCCESS; }));

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 20000);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_TRUE(PumpUntil([&] {
        return getState(0, &state) == ERROR_SUCCESS && state.Gamepad.sThumbRX == 20000 &&
               state.Gamepad.sThumbLY == 32767 && state.Gamepad.bRightTrigger == 255 &&
               state.Gamepad.wButtons == (XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_BACK);
    })) << state.Gamepad.wButtons << " " << state.Gamepad.sThumbRX << " " << state.Gamepad.sThumbLY;

    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    EXPECT_TRUE(PumpUntil([&] { return getState(0, &state) == ERROR_DEVICE_NOT_CONNECTED; }));
}

// Two pads plugged in one after the other: the first stays XInput's pad 0 (the second is not
// opened over it), and the second takes its place when the first is unplugged.
TEST_F(SdlLayerTest, TheFirstOfTwoControllersIsPadZeroAndTheOtherTakesOverWhenItGoes) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const GetStateFunction getState = LayerXInput();
    ASSERT_NE(getState, nullptr);
    XINPUT_STATE state{};
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(first, 0) << SDL_GetError();
    SDL_Joystick* firstJoystick = SDL_JoystickOpen(first);
    ASSERT_NE(firstJoystick, nullptr) << SDL_GetError();
    ASSERT_TRUE(PumpUntil([&] { return getState(0, &state) == ERROR_SUCCESS; }));

    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                 SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(second, 0) << SDL_GetError();
    SDL_Joystick* secondJoystick = SDL_JoystickOpen(second);
    ASSERT_NE(secondJoystick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(firstJoystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(secondJoystick, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    EXPECT_TRUE(PumpUntil([&] {
        return getState(0, &state) == ERROR_SUCCESS && state.Gamepad.wButtons == XINPUT_GAMEPAD_A;
    })) << "pad 0 shows buttons " << state.Gamepad.wButtons << ", not the first pad's A";

    SDL_JoystickClose(firstJoystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
    EXPECT_TRUE(PumpUntil([&] {
        return getState(0, &state) == ERROR_SUCCESS && state.Gamepad.wButtons == XINPUT_GAMEPAD_Y;
    })) << "pad 0 shows buttons " << state.Gamepad.wButtons << ", not the second pad's Y";

    // Unplugging the first moved the second to the first's device index.
    SDL_JoystickClose(secondJoystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
    EXPECT_TRUE(PumpUntil([&] { return getState(0, &state) == ERROR_DEVICE_NOT_CONNECTED; }));
}

// Taking the mouse hides the cursor and letting it go shows it again, as the shell's ShowCursor
// calls ask: the cursor shows while the display counter is 0 or more.
TEST_F(SdlLayerTest, TheCursorIsHiddenWhileTheMouseIsTakenAndShownWhenItIsLetGo) {
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "taken";
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "let go";
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "counter back at 0";
}
