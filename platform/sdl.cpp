// sdl.cpp -- window, keys, clock and presentation on SDL2: the layer of desktops off Windows
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/device_input.h"
#include "platform/upscale.h"
#include "platform/winapi.h"
#include "platform/window_class.h"

namespace {

constexpr int kVirtualKeys = 256;

// The largest picture whose rows are compared with the last presented ones (the framebuffer's
// size); a bigger one is always presented whole.
constexpr int kTrackedPixels = kPresentedWidth * kPresentedHeight;
constexpr int kTrackedRows = kPresentedHeight;

constexpr int32_t kPumpIntervalMs = 4;

struct SdlLayerRecord {
    SDL_Window* window;
    SDL_Surface* picture;  // the framebuffer seen as a surface, for SDL's stretch; made once
    // The picture as last presented whole or row by row, for presenting only the rows that
    // changed; stale until the first presentation and whenever the window needs all of it again.
    uint32_t presented[kTrackedPixels];
    int32_t presentedStale;
    const SDL_Surface* presentedSurface;
    int presentedWidth;
    int presentedHeight;
    int presentedX;  // where the kept picture's top-left lies on the surface
    int presentedY;
    SDL_Rect changedBands[kTrackedRows];
    uint32_t lastPumpTick;  // GetTickCount at the last SDL event pump
    int32_t pumped;
    uint8_t pressedSinceQuery[kVirtualKeys];  // bit 0 of GetAsyncKeyState
    SDL_GameController* pad;  // the pad XInput's pad 0 stands for; null: none open
    int cursorCount;          // ShowCursor's display counter
};

SdlLayerRecord Layer;

// Set by SIGHUP (the terminal that started the game went away), which SDL does not report as it
// reports SIGINT and SIGTERM; the next PeekMessageA turns it into a close request, as for those.
volatile std::sig_atomic_t HangUpReceived = 0;

void NoteHangUp(int) {
    HangUpReceived = 1;
}

void CatchHangUp() {
    struct sigaction action {};
    action.sa_handler = NoteHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

// The libraries behind SDL (Wayland, X11) write their own complaints to stderr while SDL looks for
// a display; the game reports a failure in its own one line instead, so stderr is closed to them
// for that call.
int InitVideoQuietly() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && sink >= 0) {
        dup2(sink, STDERR_FILENO);
    }
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (sink >= 0) {
        close(sink);
    }
    return result;
}

// The keys an action can be bound to, by virtual-key code, with the SDL keys that carry each.
// Letters follow the keyboard layout, as virtual keys do on Windows; either Shift, Ctrl or Alt key
// is the one virtual key, and the keypad's Enter is Enter. No other key reaches the engine, as a
// key state or as a key-down message.
struct KeyMapping {
    int virtualKey;
    SDL_Keycode key;
};

constexpr KeyMapping kNamedKeys[] = {
    {VK_UP, SDLK_UP},          {VK_DOWN, SDLK_DOWN},          {VK_LEFT, SDLK_LEFT},
    {VK_RIGHT, SDLK_RIGHT},    {VK_SPACE, SDLK_SPACE},        {VK_SHIFT, SDLK_LSHIFT},
    {VK_SHIFT, SDLK_RSHIFT},   {VK_ESCAPE, SDLK_ESCAPE},      {VK_TAB, SDLK_TAB},
    {VK_RETURN, SDLK_RETURN},  {VK_RETURN, SDLK_KP_ENTER},    {VK_BACK, SDLK_BACKSPACE},
    {VK_CONTROL, SDLK_LCTRL},  {VK_CONTROL, SDLK_RCTRL},      {VK_MENU, SDLK_LALT},
    {VK_MENU, SDLK_RALT},      {VK_NUMPAD0, SDLK_KP_0},       {VK_NUMPAD0 + 1, SDLK_KP_1},
    {VK_NUMPAD0 + 2, SDLK_KP_2}, {VK_NUMPAD0 + 3, SDLK_KP_3}, {VK_NUMPAD0 + 4, SDLK_KP_4},
    {VK_NUMPAD0 + 5, SDLK_KP_5}, {VK_NUMPAD0 + 6, SDLK_KP_6}, {VK_NUMPAD0 + 7, SDLK_KP_7},
    {VK_NUMPAD0 + 8, SDLK_KP_8}, {VK_NUMPAD0 + 9, SDLK_KP_9}, {VK_MULTIPLY, SDLK_KP_MULTIPLY},
    {VK_ADD, SDLK_KP_PLUS},    {VK_SUBTRACT, SDLK_KP_MINUS},  {VK_DECIMAL, SDLK_KP_PERIOD},
    {VK_DIVIDE, SDLK_KP_DIVIDE},
};

// F1 to F10; F11 and F12 are message keys of the shell.
constexpr int kStateFunctionKeys = 10;

// 0 for a key that cannot be bound.
int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<int>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<int>(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key < SDLK_F1 + kStateFunctionKeys) {
        return VK_F1 + static_cast<int>(key - SDLK_F1);
    }
    for (const KeyMapping& mapping : kNamedKeys) {
        if (mapping.key == key) {
            return mapping.virtualKey;
        }
    }
    return 0;
}

bool IsVirtualKeyDown(int virtualKey) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (keys[scancode] != 0 &&
            VirtualKeyOf(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode))) == virtualKey) {
            return true;
        }
    }
    return false;
}

// Keys that reach the engine only as key-down messages, never as key states: F11 and F12, and
// Enter while Alt is held, which Windows sends as a system key with the Alt bit.

bool MessageKeyOf(const SDL_Keysym& key, UINT& message, int& virtualKey, LPARAM& flags) {
    message = WM_KEYDOWN;
    flags = 0;
    if (key.sym == SDLK_F11) {
        virtualKey = VK_F11;
        return true;
    }
    if (key.sym == SDLK_F12) {
        virtualKey = VK_F12;
        return true;
    }
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
        message = WM_SYSKEYDOWN;
        virtualKey = VK_RETURN;
        flags = kKeyAltDownFlag;
        return true;
    }
    return false;
}

// SDL's axes run from -32768 to 32767 with y growing downwards; XInput's y grows upwards.
SHORT UpwardAxis(Sint16 axis) {
    return axis == -32768 ? static_cast<SHORT>(32767) : static_cast<SHORT>(-axis);
}

// SDL's triggers run from 0 to 32767, XInput's from 0 to 255.
BYTE TriggerValue(Sint16 axis) {
    return axis <= 0 ? 0 : static_cast<BYTE>(axis >> 7);
}

struct PadButton {
    SDL_GameControllerButton button;
    WORD xinput;
};

constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// XInput's pad 0 as the open controller is now.
void RefreshPad() {
    XINPUT_GAMEPAD pad{};
    SDL_GameController* controller = Layer.pad;
    if (controller == nullptr) {
        SetEmulatedPad(false, pad);
        return;
    }
    for (const PadButton& mapping : kPadButtons) {
        if (SDL_GameControllerGetButton(controller, mapping.button) != 0) {
            pad.wButtons = static_cast<WORD>(pad.wButtons | mapping.xinput);
        }
    }
    pad.bLeftTrigger = TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.bRightTrigger = TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.sThumbLY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    pad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.sThumbRY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    SetEmulatedPad(true, pad);
}

// Hot-plugging: the first pad plugged in is opened; when it goes, the next one there is.
void OpenFirstPad() {
    for (int index = 0; Layer.pad == nullptr && index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index)) {
            Layer.pad = SDL_GameControllerOpen(index);
        }
    }
    RefreshPad();
}

void ClosePad(SDL_JoystickID instance) {
    if (Layer.pad != nullptr &&
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Layer.pad)) == instance) {
        SDL_GameControllerClose(Layer.pad);
        Layer.pad = nullptr;
        OpenFirstPad();
    }
}

// Left button presses carry the client coordinates in lParam, x in the low word.
LPARAM PointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

// Closing the window (or a termination request to the process, which SDL reports as a quit
// event) becomes WM_CLOSE; DefWindowProcA turns it into WM_DESTROY.
void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            QueueWindowMessage(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                QueueWindowMessage(WM_CLOSE, 0, 0);
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                QueueWindowMessage(WM_KILLFOCUS, 0, 0);
            }
            // A new surface, or a window whose content was lost: the next frame goes out whole.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
                Layer.presentedStale = 1;
            }
            break;
        case SDL_KEYDOWN: {
            const LPARAM repeatCount = 1;
            const LPARAM previousState = event.key.repeat != 0 ? kKeyRepeatFlag : 0;
            UINT message = WM_KEYDOWN;
            int messageKey = 0;
            LPARAM flags = 0;
            if (MessageKeyOf(event.key.keysym, message, messageKey, flags)) {
                QueueWindowMessage(message, static_cast<WPARAM>(messageKey),
                             repeatCount | previousState | flags);
                break;
            }
            const int virtualKey = VirtualKeyOf(event.key.keysym.sym);
            if (virtualKey == 0) {
                break;
            }
            // Auto-repeat sends more key-down messages but is not a new press.
            if (event.key.repeat == 0) {
                Layer.pressedSinceQuery[virtualKey] = 1;
            }
            QueueWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), repeatCount | previousState);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                QueueWindowMessage(WM_LBUTTONDOWN, 0, PointParam(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION: {
            LPARAM handle = 0;
            if (SDL_GetRelativeMouseMode() == SDL_TRUE &&
                StoreRawMouseMotion(event.motion.xrel, event.motion.yrel, handle)) {
                QueueWindowMessage(WM_INPUT, 0, handle);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenFirstPad();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            RefreshPad();
            break;
        default:
            break;
    }
}

// The window surface is the window's own: it goes with the window.
void DestroySdlWindow() {
    if (Layer.picture != nullptr) {
        SDL_FreeSurface(Layer.picture);
        Layer.picture = nullptr;
    }
    if (Layer.window != nullptr) {
        SDL_DestroyWindow(Layer.window);
        Layer.window = nullptr;
    }
}

// The surface of the client area, valid until the next resize; null when there is none.
SDL_Surface* ClientSurface() {
    return Layer.window != nullptr ? SDL_GetWindowSurface(Layer.window) : nullptr;
}

// The pixels are written straight as 0x00RRGGBB: red in bits 16-23, nothing in 24-31 is shown.
bool IsFramebufferFormat(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu && (surface->pitch % 4) == 0;
}

// Upscales the whole picture, paints the rest of the surface black and keeps the picture for the
// row comparison; -1: the whole surface is to be shown.
int PresentWholePicture(SDL_Surface* surface, const uint32_t* bits, int width, int height, int scale,
                        int x, int y) {
    UpscaleNearest({bits, width, height}, scale,
                   {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch}, x, y);
    SDL_Rect picture{x, y, width * scale, height * scale};
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    // Above and below the picture, then left and right of it.
    const SDL_Rect strips[] = {
        {0, 0, surface->w, picture.y},
        {0, picture.y + picture.h, surface->w, surface->h - picture.y - picture.h},
        {0, picture.y, picture.x, picture.h},
        {picture.x + picture.w, picture.y, surface->w - picture.x - picture.w, picture.h},
    };
    for (const SDL_Rect& strip : strips) {
        if (strip.w > 0 && strip.h > 0) {
            SDL_FillRect(surface, &strip, black);
        }
    }
    if (width * height <= kTrackedPixels) {
        std::memcpy(Layer.presented, bits, static_cast<size_t>(width * height) * sizeof(uint32_t));
        Layer.presentedStale = 0;
        Layer.presentedSurface = surface;
        Layer.presentedWidth = width;
        Layer.presentedHeight = height;
        Layer.presentedX = x;
        Layer.presentedY = y;
    }
    return -1;
}

// Upscales only the rows that differ from the last presented picture; the window already shows
// the others. Returns the number of bands of changed rows put into changedBands.
int PresentChangedRows(SDL_Surface* surface, const uint32_t* bits, int width, int height, int scale,
                       int x, int y) {
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    int bands = 0;
    bool inBand = false;
    for (int row = 0; row < height; ++row) {
        const uint32_t* source = bits + row * width;
        uint32_t* kept = Layer.presented + row * width;
        if (std::memcmp(source, kept, rowBytes) == 0) {
            inBand = false;
            continue;
        }
        std::memcpy(kept, source, rowBytes);
        UpscaleNearest({source, width, 1}, scale,
                       {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch}, x,
                       y + row * scale);
        if (inBand) {
            Layer.changedBands[bands - 1].h += scale;
        } else {
            Layer.changedBands[bands++] = SDL_Rect{x, y + row * scale, width * scale, scale};
            inBand = true;
        }
    }
    // Bands hanging over the surface's edges are cut to it.
    for (int i = 0; i < bands; ++i) {
        SDL_Rect& band = Layer.changedBands[i];
        band.w = std::min(band.w, surface->w - band.x);
        band.h = std::min(band.h, surface->h - band.y);
    }
    while (bands > 0 && Layer.changedBands[bands - 1].h <= 0) {
        --bands;
    }
    return bands;
}


// SDL falls back to a driver without a screen when no display can be reached; a game window
// there would run unseen, so those count only when asked for by name (SDL_VIDEODRIVER).
bool IsScreenlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_getenv("SDL_VIDEODRIVER") == nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

DWORD GetTickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(milliseconds);
}

void Sleep(DWORD milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void ExitProcess(UINT exitCode) {
    DestroySdlWindow();
    SDL_Quit();
    std::exit(static_cast<int>(exitCode));
}

// One window at a time. It is created hidden and resizable; ShowWindow maps it. When SDL cannot
// open a window on a screen there is nothing to run: the quit message is posted at once, and
// the reason goes to stderr.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (Layer.window != nullptr || !IsRegisteredClass(className)) {
        return nullptr;
    }
    // The picture goes through the window surface, never through an OpenGL renderer: without a
    // GPU that renderer runs on a software rasteriser and spends a whole core on a small picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CatchHangUp();
    if (InitVideoQuietly() != 0) {
        std::fprintf(stderr, "murvo3d: cannot open a window: %s\n", SDL_GetError());
        PostQuitMessage(0);
        return nullptr;
    }
    if (IsScreenlessDriver()) {
        std::fprintf(stderr, "murvo3d: cannot open a window: no display (is DISPLAY set?)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        PostQuitMessage(0);
        return nullptr;
    }
    Layer.window = SDL_CreateWindow(windowName != nullptr ? windowName : "", x, y, width, height,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (Layer.window == nullptr) {
        std::fprintf(stderr, "murvo3d: cannot open a window: %s\n", SDL_GetError());
        DestroySdlWindow();
        PostQuitMessage(0);
        return nullptr;
    }
    // Without pads the game plays on: a failed start of the controller subsystem only means none.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        OpenFirstPad();
    }
    return WindowHandle();
}

// Showing also activates the window and gives it the keyboard, as on Windows.
BOOL ShowWindow(HWND window, int) {
    if (window != WindowHandle() || Layer.window == nullptr) {
        return FALSE;
    }
    SDL_ShowWindow(Layer.window);
    // The engine reads keys, never text: without text input no input method is asked every pump.
    SDL_StopTextInput();
    SDL_RaiseWindow(Layer.window);
    SDL_SetWindowInputFocus(Layer.window);
    return FALSE;
}

// Nothing is painted but the black client area, until the first frame is presented.
BOOL UpdateWindow(HWND window) {
    SDL_Surface* surface = window == WindowHandle() ? ClientSurface() : nullptr;
    if (surface == nullptr) {
        return FALSE;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Layer.presentedStale = 1;
    SDL_UpdateWindowSurface(Layer.window);
    return TRUE;
}

HDC GetDC(HWND window) {
    return window == WindowHandle() && Layer.window != nullptr ? DeviceContextHandle() : nullptr;
}

// WM_CLOSE destroys the window, which sends WM_DESTROY to the window procedure.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && window == WindowHandle() && Layer.window != nullptr) {
        DestroySdlWindow();
        CallWindowProcedure(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

// Queued messages first, then the quit message, then whatever SDL has received since.
BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT) {
    if (HangUpReceived != 0) {
        HangUpReceived = 0;
        QueueWindowMessage(WM_CLOSE, 0, 0);
    }
    if (!IsMessageWaiting()) {
        // A pump asks the display server several times and the loop checks for messages about
        // once a millisecond: pumping once every few milliseconds keeps input well inside a frame.
        const uint32_t now = GetTickCount();
        if (Layer.pumped == 0 || static_cast<int32_t>(now - Layer.lastPumpTick) >= kPumpIntervalMs) {
            SDL_PumpEvents();
            Layer.lastPumpTick = now;
            Layer.pumped = 1;
        }
        SDL_Event event;
        while (!IsMessageQueueFull() &&
               SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            TranslateEvent(event);
        }
    }
    return TakeNextMessage(*msg) ? TRUE : FALSE;
}

// SDL's key state follows the keyboard focus: every key reads as up while another window has it.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= kVirtualKeys) {
        return 0;
    }
    uint16_t state = IsVirtualKeyDown(virtualKey) ? kKeyDownBit : 0;
    if (Layer.pressedSinceQuery[virtualKey] != 0) {
        Layer.pressedSinceQuery[virtualKey] = 0;
        state |= kKeyPressedBit;
    }
    return static_cast<SHORT>(state);
}

HWND GetForegroundWindow() {
    if (Layer.window == nullptr ||
        (SDL_GetWindowFlags(Layer.window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
        return nullptr;
    }
    return WindowHandle();
}

namespace {

// The window's style as the engine last set it: WS_POPUP asks for borderless fullscreen.
struct SdlDisplayRecord {
    LONG style;
};

SdlDisplayRecord Display{static_cast<LONG>(WS_OVERLAPPEDWINDOW)};

// The one display the window is on stands for its monitor.
char monitorTag;

HMONITOR MonitorHandle() {
    return reinterpret_cast<HMONITOR>(&monitorTag);
}

}  // namespace

// The outer rectangle is the client rectangle (see AdjustWindowRect in window_class.cpp).
BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (window != WindowHandle() || Layer.window == nullptr || rect == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(Layer.window, &x, &y);
    SDL_GetWindowSize(Layer.window, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

LONG SetWindowLongA(HWND window, int index, LONG newLong) {
    if (window != WindowHandle() || index != GWL_STYLE) {
        return 0;
    }
    const LONG previous = Display.style;
    Display.style = newLong;
    return previous;
}

// A popup window has no frame, as on Windows; the window takes the rectangle given either way.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT) {
    if (window != WindowHandle() || Layer.window == nullptr) {
        return FALSE;
    }
    const bool popup = (static_cast<DWORD>(Display.style) & WS_POPUP) != 0;
    SDL_SetWindowBordered(Layer.window, popup ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(Layer.window, width, height);
    SDL_SetWindowPosition(Layer.window, x, y);
    if (popup) {
        SDL_RaiseWindow(Layer.window);
    }
    return TRUE;
}

HMONITOR MonitorFromWindow(HWND window, DWORD) {
    return window == WindowHandle() && Layer.window != nullptr ? MonitorHandle() : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    SDL_Rect bounds;
    if (monitor != MonitorHandle() || Layer.window == nullptr || info == nullptr ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Layer.window), &bounds) != 0) {
        return FALSE;
    }
    info->rcMonitor = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    info->rcWork = info->rcMonitor;
    info->dwFlags = 0;
    return TRUE;
}

// Only the framebuffer's own format is shown: 32 bits per pixel, no colour table, top row first.
// The picture goes to the destination rectangle in client pixels whatever the window's size;
// the rest of the client area is black. A whole enlargement of the whole picture (the engine's
// 4x) is drawn by our own nearest upscale, and after the first frame only the rows that changed
// are drawn and sent; anything else goes through SDL's nearest stretch.
int StretchDIBits(HDC deviceContext, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* bitmapInfo, UINT, DWORD) {
    SDL_Surface* surface = deviceContext == DeviceContextHandle() ? ClientSurface() : nullptr;
    if (surface == nullptr || bits == nullptr || bitmapInfo == nullptr) {
        return 0;
    }
    const BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight >= 0) {
        return 0;
    }
    const int width = header.biWidth;
    const int height = -header.biHeight;
    const int scale = srcWidth > 0 ? destWidth / srcWidth : 0;
    const bool wholeUpscale = destX >= 0 && destY >= 0 && srcX == 0 && srcY == 0 && srcWidth == width &&
                              srcHeight == height && scale >= 1 && destWidth == srcWidth * scale &&
                              destHeight == srcHeight * scale;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return 0;
    }
    if (wholeUpscale && IsFramebufferFormat(surface)) {
        const bool tracked = width * height <= kTrackedPixels && Layer.presentedStale == 0 &&
                             Layer.presentedSurface == surface && Layer.presentedWidth == width &&
                             Layer.presentedHeight == height && Layer.presentedX == destX &&
                             Layer.presentedY == destY;
        const int bands = tracked ? PresentChangedRows(surface, static_cast<const uint32_t*>(bits), width,
                                                       height, scale, destX, destY)
                                  : PresentWholePicture(surface, static_cast<const uint32_t*>(bits), width,
                                                        height, scale, destX, destY);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        if (bands < 0) {
            SDL_UpdateWindowSurface(Layer.window);
        } else if (bands > 0) {
            SDL_UpdateWindowSurfaceRects(Layer.window, Layer.changedBands, bands);
        }
        return srcHeight;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (Layer.picture == nullptr || Layer.picture->pixels != bits || Layer.picture->w != width ||
        Layer.picture->h != height) {
        SDL_FreeSurface(Layer.picture);
        Layer.picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(bits), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGB888);
        if (Layer.picture == nullptr) {
            return 0;
        }
    }
    SDL_Rect source{srcX, srcY, srcWidth, srcHeight};
    SDL_Rect destination{destX, destY, destWidth, destHeight};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_BlitScaled(Layer.picture, &source, surface, &destination);
    Layer.presentedStale = 1;
    SDL_UpdateWindowSurface(Layer.window);
    return srcHeight;
}

// The client area is the window's whole inside.
BOOL GetClientRect(HWND window, LPRECT rect) {
    if (window != WindowHandle() || Layer.window == nullptr || rect == nullptr) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Layer.window, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (window != WindowHandle() || Layer.window == nullptr || point == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(Layer.window, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

// Relative mouse mode hides the cursor and keeps it in the window by itself; these follow the
// engine's requests so that a released mouse is free again.
int ShowCursor(BOOL show) {
    Layer.cursorCount += show != FALSE ? 1 : -1;
    SDL_ShowCursor(Layer.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return Layer.cursorCount;
}

BOOL ClipCursor(const RECT* rect) {
    if (Layer.window != nullptr) {
        SDL_SetWindowGrab(Layer.window, rect != nullptr ? SDL_TRUE : SDL_FALSE);
    }
    return TRUE;
}

// Raw mouse input is SDL's relative mouse mode: motion without a cursor or a window edge.
BOOL RegisterRawInputDevices(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
    if (!NoteRawInputRegistration(devices, count, size)) {
        return FALSE;
    }
    const bool taken = DeviceInput.mouseTarget != nullptr;
    if (SDL_SetRelativeMouseMode(taken ? SDL_TRUE : SDL_FALSE) != 0 && taken) {
        DeviceInput.mouseTarget = nullptr;
        return FALSE;
    }
    return TRUE;
}
