// sdl.cpp -- window, keys, clock and presentation on SDL2: the layer of desktops off Windows
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/message_queue.h"
#include "platform/winapi.h"

namespace {

// The handles the layer hands out are the addresses of these tags; only their identity counts.
char windowTag;
char deviceContextTag;
char moduleTag;
char arrowCursorTag;

HWND WindowHandle() {
    return reinterpret_cast<HWND>(&windowTag);
}

HDC DeviceContextHandle() {
    return reinterpret_cast<HDC>(&deviceContextTag);
}

constexpr int kClassNameCapacity = 128;
constexpr int kVirtualKeys = 256;
constexpr int kKeyRepeatBit = 30;

struct SdlLayerRecord {
    WNDPROC windowProc;
    char className[kClassNameCapacity];
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int textureWidth;
    int textureHeight;
    int32_t quitPosted;
    MessageQueueRecord messages;  // window messages made from SDL events
    uint8_t pressedSinceQuery[kVirtualKeys];  // bit 0 of GetAsyncKeyState
};

SdlLayerRecord Layer;

// The keys the engine queries, by virtual-key code, with the SDL keys that carry each. Letters
// follow the keyboard layout, as virtual keys do on Windows; either Shift key is VK_SHIFT. No
// other key reaches the engine, as a key state or as a key-down message.
struct KeyMapping {
    int virtualKey;
    SDL_Keycode key;
};

constexpr KeyMapping kEngineKeys[] = {
    {'W', SDLK_w},           {'S', SDLK_s},          {'A', SDLK_a},
    {'D', SDLK_d},           {'E', SDLK_e},          {'M', SDLK_m},
    {VK_UP, SDLK_UP},        {VK_DOWN, SDLK_DOWN},   {VK_LEFT, SDLK_LEFT},
    {VK_RIGHT, SDLK_RIGHT},  {VK_SPACE, SDLK_SPACE}, {VK_SHIFT, SDLK_LSHIFT},
    {VK_SHIFT, SDLK_RSHIFT}, {VK_ESCAPE, SDLK_ESCAPE},
};

// 0 for a key the engine does not query.
int VirtualKeyOf(SDL_Keycode key) {
    for (const KeyMapping& mapping : kEngineKeys) {
        if (mapping.key == key) {
            return mapping.virtualKey;
        }
    }
    return 0;
}

bool IsVirtualKeyDown(int virtualKey) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (const KeyMapping& mapping : kEngineKeys) {
        if (mapping.virtualKey != virtualKey) {
            continue;
        }
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(mapping.key);
        if (scancode != SDL_SCANCODE_UNKNOWN && keys[scancode] != 0) {
            return true;
        }
    }
    return false;
}

void QueueMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    PushMessage(Layer.messages,
                MSG{WindowHandle(), message, wParam, lParam, GetTickCount(), POINT{0, 0}});
}

// Closing the window (or a termination request to the process, which SDL reports as a quit
// event) becomes WM_CLOSE; DefWindowProcA turns it into WM_DESTROY.
void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            QueueMessage(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                QueueMessage(WM_CLOSE, 0, 0);
            }
            break;
        case SDL_KEYDOWN: {
            const int virtualKey = VirtualKeyOf(event.key.keysym.sym);
            if (virtualKey == 0) {
                break;
            }
            // Auto-repeat sends more key-down messages but is not a new press.
            if (event.key.repeat == 0) {
                Layer.pressedSinceQuery[virtualKey] = 1;
            }
            const LPARAM repeatCount = 1;
            const LPARAM previousState = event.key.repeat != 0 ? (LPARAM{1} << kKeyRepeatBit) : 0;
            QueueMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), repeatCount | previousState);
            break;
        }
        default:
            break;
    }
}

void DestroySdlWindow() {
    if (Layer.texture != nullptr) {
        SDL_DestroyTexture(Layer.texture);
        Layer.texture = nullptr;
    }
    if (Layer.renderer != nullptr) {
        SDL_DestroyRenderer(Layer.renderer);
        Layer.renderer = nullptr;
    }
    if (Layer.window != nullptr) {
        SDL_DestroyWindow(Layer.window);
        Layer.window = nullptr;
    }
}

// Clears the whole client area; whatever the picture does not cover stays black.
void ClearClientArea() {
    SDL_SetRenderDrawColor(Layer.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(Layer.renderer);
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

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleTag) : nullptr;
}

void ExitProcess(UINT exitCode) {
    DestroySdlWindow();
    SDL_Quit();
    std::exit(static_cast<int>(exitCode));
}

// The system timer of this platform already sleeps with about 1 ms precision.
MMRESULT timeBeginPeriod(UINT) {
    return 0;
}

MMRESULT timeEndPeriod(UINT) {
    return 0;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    Layer.windowProc = windowClass->lpfnWndProc;
    std::snprintf(Layer.className, sizeof Layer.className, "%s", windowClass->lpszClassName);
    return 1;
}

// SDL shows the default arrow unless told otherwise.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR cursorName) {
    return cursorName == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrowCursorTag) : nullptr;
}

// SDL sizes a window by its client area and the window manager puts its frame around it, so
// the outer rectangle equals the client rectangle and CreateWindowExA's width and height are
// the client size.
BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL) {
    return rect != nullptr ? TRUE : FALSE;
}

// One window at a time. It is created hidden and resizable; ShowWindow maps it. When SDL cannot
// open a window on a screen there is nothing to run: the quit message is posted at once, and
// the reason goes to stderr.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (Layer.window != nullptr || Layer.windowProc == nullptr || className == nullptr ||
        std::strcmp(className, Layer.className) != 0) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
    if (Layer.window != nullptr) {
        Layer.renderer = SDL_CreateRenderer(Layer.window, -1, 0);
    }
    if (Layer.renderer == nullptr) {
        std::fprintf(stderr, "murvo3d: cannot open a window: %s\n", SDL_GetError());
        DestroySdlWindow();
        PostQuitMessage(0);
        return nullptr;
    }
    return WindowHandle();
}

// Showing also activates the window and gives it the keyboard, as on Windows.
BOOL ShowWindow(HWND window, int) {
    if (window != WindowHandle() || Layer.window == nullptr) {
        return FALSE;
    }
    SDL_ShowWindow(Layer.window);
    SDL_RaiseWindow(Layer.window);
    SDL_SetWindowInputFocus(Layer.window);
    return FALSE;
}

// Nothing is painted but the black client area, until the first frame is presented.
BOOL UpdateWindow(HWND window) {
    if (window != WindowHandle() || Layer.renderer == nullptr) {
        return FALSE;
    }
    ClearClientArea();
    SDL_RenderPresent(Layer.renderer);
    return TRUE;
}

HDC GetDC(HWND window) {
    return window == WindowHandle() && Layer.window != nullptr ? DeviceContextHandle() : nullptr;
}

int ReleaseDC(HWND window, HDC deviceContext) {
    return window == WindowHandle() && deviceContext == DeviceContextHandle() ? 1 : 0;
}

// WM_CLOSE destroys the window, which sends WM_DESTROY to the window procedure.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && window == WindowHandle() && Layer.window != nullptr) {
        DestroySdlWindow();
        Layer.windowProc(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

void PostQuitMessage(int) {
    Layer.quitPosted = 1;
}

// Queued messages first, then the quit message, then whatever SDL has received since.
BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT) {
    if (Layer.messages.length == 0 && Layer.quitPosted == 0) {
        SDL_Event event;
        while (Layer.messages.length < kMessageQueueCapacity && SDL_PollEvent(&event) != 0) {
            TranslateEvent(event);
        }
    }
    if (PopMessage(Layer.messages, *msg, true)) {
        return TRUE;
    }
    if (Layer.quitPosted != 0) {
        Layer.quitPosted = 0;
        *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), POINT{0, 0}};
        return TRUE;
    }
    return FALSE;
}

// No character messages: nothing in the engine reads them.
BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd != WindowHandle() || Layer.windowProc == nullptr) {
        return 0;
    }
    return Layer.windowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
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

// Only the framebuffer's own format is shown: 32 bits per pixel, no colour table, top row first.
// The picture goes to the destination rectangle in client pixels whatever the window's size;
// the rest of the client area is black.
int StretchDIBits(HDC deviceContext, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* bitmapInfo, UINT, DWORD) {
    if (deviceContext != DeviceContextHandle() || Layer.renderer == nullptr || bits == nullptr ||
        bitmapInfo == nullptr) {
        return 0;
    }
    const BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight >= 0) {
        return 0;
    }
    const int width = header.biWidth;
    const int height = -header.biHeight;
    if (Layer.texture == nullptr || Layer.textureWidth != width || Layer.textureHeight != height) {
        if (Layer.texture != nullptr) {
            SDL_DestroyTexture(Layer.texture);
        }
        Layer.texture = SDL_CreateTexture(Layer.renderer, SDL_PIXELFORMAT_XRGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
        if (Layer.texture == nullptr) {
            return 0;
        }
        SDL_SetTextureScaleMode(Layer.texture, SDL_ScaleModeNearest);
        Layer.textureWidth = width;
        Layer.textureHeight = height;
    }
    SDL_UpdateTexture(Layer.texture, nullptr, bits, width * 4);
    const SDL_Rect source{srcX, srcY, srcWidth, srcHeight};
    const SDL_Rect destination{destX, destY, destWidth, destHeight};
    ClearClientArea();
    SDL_RenderCopy(Layer.renderer, Layer.texture, &source, &destination);
    SDL_RenderPresent(Layer.renderer);
    return srcHeight;
}
