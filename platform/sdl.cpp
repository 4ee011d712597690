// sdl.cpp -- window, messages, clock and placement on SDL2: the layer of desktops off Windows
#include "platform/sdl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/device_input.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_pad.h"
#include "platform/sdl_present.h"
#include "platform/winapi.h"
#include "platform/window_class.h"

namespace {

constexpr int32_t kPumpIntervalMs = 4;

struct SdlLayerRecord {
    SDL_Window* window;
    uint32_t lastPumpTick;  // GetTickCount at the last SDL event pump
    int32_t pumped;
    int cursorCount;  // ShowCursor's display counter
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
                MarkPresentationStale();
            }
            break;
        case SDL_KEYDOWN:
            TranslateKeyDown(event.key);
            break;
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
    ReleasePresentation();
    if (Layer.window != nullptr) {
        SDL_DestroyWindow(Layer.window);
        Layer.window = nullptr;
    }
}


// SDL falls back to a driver without a screen when no display can be reached; a game window
// there would run unseen, so those count only when asked for by name (SDL_VIDEODRIVER).
bool IsScreenlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_getenv("SDL_VIDEODRIVER") == nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

SDL_Window* SdlWindow() {
    return Layer.window;
}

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
