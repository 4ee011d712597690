// web.cpp -- window, keys, clock and presentation in a browser page: a canvas and its key events
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/device_input.h"
#include "platform/key_table.h"
#include "platform/winapi.h"
#include "platform/window_class.h"

// The page holds one <canvas id="canvas" tabindex="0">, 320 x 240, shown four times enlarged
// with nearest scaling; it is the window. Keys reach the engine only while the canvas has the
// keyboard focus. The engine's loop runs as it is: Sleep hands the thread back to the browser
// (Asyncify) until the next animation frame, or a request to close, wakes it.

namespace {

constexpr const char* kCanvasSelector = "#canvas";
constexpr int kCanvasWidth = kPresentedWidth;
constexpr int kCanvasHeight = kPresentedHeight;
// The page shows the canvas four times enlarged: the client area the engine presents to.
constexpr LONG kShownWidth = kCanvasWidth * kPresentScale;
constexpr LONG kShownHeight = kCanvasHeight * kPresentScale;

char monitorTag;  // the page stands for the window's monitor

constexpr int kVirtualKeys = 256;

struct WebLayerRecord {
    int32_t windowAlive;
    int32_t pageHooked;  // the sleeper and the page's close hook are installed
    LONG style;  // as the engine last set it; the page keeps the canvas where it is either way
    // One bit for each place the key has on the keyboard (left, right, ...), so releasing one
    // Shift while the other is held leaves Shift down.
    uint8_t downAt[kVirtualKeys];
    uint8_t pressedSinceQuery[kVirtualKeys];  // bit 0 of GetAsyncKeyState
    // A frame equal to the one the canvas shows is not put again: a still scene costs the
    // browser no drawing.
    int32_t canvasShown;  // canvasPixels are what the canvas shows, at shownWidth x shownHeight
    int32_t shownWidth;
    int32_t shownHeight;
    uint32_t canvasPixels[kCanvasWidth * kCanvasHeight];  // RGBA bytes for the canvas
};

WebLayerRecord Layer;

// The browser's key codes of the key table's keys are their virtual-key codes. Only a key the
// table lets an action be bound to reaches the engine, as a key state or as a key-down message;
// F11 and F12 stay the browser's. 0 for a key that cannot be bound.
int VirtualKeyOf(const EmscriptenKeyboardEvent& event) {
    const int virtualKey = static_cast<int>(event.keyCode);
    return event.keyCode < kVirtualKeys && IsBindableKey(virtualKey) ? virtualKey : 0;
}

uint8_t LocationBit(const EmscriptenKeyboardEvent& event) {
    return static_cast<uint8_t>(1u << (event.location & 7u));
}

// With Ctrl, Alt or Meta a key is the browser's shortcut, not the game's; Tab still moves the
// focus away from the game, and the function keys keep their meaning for the browser.
EM_BOOL TakesDefault(const EmscriptenKeyboardEvent& event) {
    const int virtualKey = static_cast<int>(event.keyCode);
    return event.ctrlKey || event.altKey || event.metaKey || virtualKey == VK_TAB ||
           (virtualKey >= VK_F1 && virtualKey <= VK_F12);
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const int virtualKey = VirtualKeyOf(*event);
    if (virtualKey == 0) {
        return EM_FALSE;
    }
    Layer.downAt[virtualKey] |= LocationBit(*event);
    // Auto-repeat sends more key-down messages but is not a new press.
    if (!event->repeat) {
        Layer.pressedSinceQuery[virtualKey] = 1;
    }
    const LPARAM repeatCount = 1;
    const LPARAM previousState = event->repeat ? kKeyRepeatFlag : 0;
    QueueWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), repeatCount | previousState);
    return TakesDefault(*event) ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    const int virtualKey = VirtualKeyOf(*event);
    if (virtualKey == 0) {
        return EM_FALSE;
    }
    Layer.downAt[virtualKey] &= static_cast<uint8_t>(~LocationBit(*event));
    return TakesDefault(*event) ? EM_FALSE : EM_TRUE;
}

// Holds or lets go of `virtualKey` for the page's own controls (the touch screen's buttons), as
// its key on the keyboard would: one more place the key can be held at.
void HoldKey(int virtualKey, bool down) {
    constexpr uint8_t kPageControlBit = 0x80;
    const bool wasDown = (Layer.downAt[virtualKey] & kPageControlBit) != 0;
    if (down && !wasDown) {
        Layer.downAt[virtualKey] |= kPageControlBit;
        Layer.pressedSinceQuery[virtualKey] = 1;
        QueueWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    } else if (!down) {
        Layer.downAt[virtualKey] &= static_cast<uint8_t>(~kPageControlBit);
    }
}

// Key-up events go wherever the focus went, so a key held while the canvas lost it is up.
// Losing the focus also lets a taken mouse go, as on the desktop.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    std::memset(Layer.downAt, 0, sizeof Layer.downAt);
    QueueWindowMessage(WM_KILLFOCUS, 0, 0);
    return EM_FALSE;
}

// The client coordinates of a point of the canvas as the page shows it: the canvas stands for the
// 1280 x 960 client area, whatever size the page gives it.
LPARAM ClientPointParam(double x, double y) {
    double shownWidth = 0;
    double shownHeight = 0;
    emscripten_get_element_css_size(kCanvasSelector, &shownWidth, &shownHeight);
    if (shownWidth <= 0 || shownHeight <= 0) {
        return 0;
    }
    const auto clientX = static_cast<uint16_t>(static_cast<int>(x * kShownWidth / shownWidth));
    const auto clientY = static_cast<uint16_t>(static_cast<int>(y * kShownHeight / shownHeight));
    return static_cast<LPARAM>(static_cast<uint32_t>(clientX) | (static_cast<uint32_t>(clientY) << 16));
}

// A press of the left button in the picture; the page itself asks the browser for the pointer
// lock, which only a click may do.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    if (event->button == 0) {
        QueueWindowMessage(WM_LBUTTONDOWN, 0, ClientPointParam(event->targetX, event->targetY));
    }
    return EM_FALSE;
}

// The end of the pointer lock (Esc, or the page letting it go) lets the engine's mouse go.
EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
    if (!event->isActive) {
        QueueWindowMessage(WM_KILLFOCUS, 0, 0);
    }
    return EM_FALSE;
}

void SetCanvasCallbacks(bool listen) {
    emscripten_set_keydown_callback(kCanvasSelector, nullptr, EM_TRUE, listen ? OnKeyDown : nullptr);
    emscripten_set_keyup_callback(kCanvasSelector, nullptr, EM_TRUE, listen ? OnKeyUp : nullptr);
    emscripten_set_blur_callback(kCanvasSelector, nullptr, EM_TRUE, listen ? OnBlur : nullptr);
    emscripten_set_mousedown_callback(kCanvasSelector, nullptr, EM_TRUE, listen ? OnMouseDown : nullptr);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                              listen ? OnPointerLockChange : nullptr);
}

}  // namespace

// The browser side of the layer, in web_page.js: the sleeper (Sleep hands the thread to the
// browser through Asyncify) and the clock, the page's close hook, the canvas, the title and the
// focus.
extern "C" {
void InstallPageHooks();
void RemovePageHooks();
void SleepInBrowser(uint32_t milliseconds);
void SetPageTitle(const char* title);
void FocusCanvas();
int CanvasHasFocus();
void ClearCanvas();
void PutCanvasPixels(const uint32_t* pixels, int width, int height);
void CountPresentedFrame(int pictureChanged);
double PageTicks();
}

namespace {

// The sleeper is needed by the first Sleep, the close hook from the window's creation on.
void HookPage() {
    if (Layer.pageHooked == 0) {
        Layer.pageHooked = 1;
        InstallPageHooks();
    }
}

}  // namespace

// Closing the page, or the page asking to close the window (before it starts the engine again
// with other files), becomes WM_CLOSE; DefWindowProcA turns it into WM_DESTROY.
extern "C" EMSCRIPTEN_KEEPALIVE void WebCloseWindow() {
    if (Layer.windowAlive != 0) {
        QueueWindowMessage(WM_CLOSE, 0, 0);
    }
}

// The page's controls hold keys that can be bound, Esc excepted; any other key is left alone.
extern "C" EMSCRIPTEN_KEEPALIVE void WebHoldKey(int virtualKey, int down) {
    if (virtualKey != VK_ESCAPE && IsBindableKey(virtualKey)) {
        HoldKey(virtualKey, down != 0);
    }
}

// The page's mouse (pointer lock's movementX and movementY) while the engine has taken it: raw
// mouse motion, as WM_INPUT.
extern "C" EMSCRIPTEN_KEEPALIVE void WebMoveMouse(int dx, int dy) {
    LPARAM handle = 0;
    if (Layer.windowAlive != 0 && StoreRawMouseMotion(dx, dy, handle)) {
        QueueWindowMessage(WM_INPUT, 0, handle);
    }
}

// The page's pad (the Gamepad API's standard mapping, in XInput's terms) as XInput's pad 0.
extern "C" EMSCRIPTEN_KEEPALIVE void WebSetPad(int connected, int buttons, int leftTrigger,
                                              int rightTrigger, int leftX, int leftY, int rightX,
                                              int rightY) {
    XINPUT_GAMEPAD pad{static_cast<WORD>(buttons), static_cast<BYTE>(leftTrigger),
                       static_cast<BYTE>(rightTrigger), static_cast<SHORT>(leftX),
                       static_cast<SHORT>(leftY), static_cast<SHORT>(rightX),
                       static_cast<SHORT>(rightY)};
    SetEmulatedPad(connected != 0, pad);
}

// KERNEL32

// The browser's clock, milliseconds since the page was opened, a little ahead of it at an
// animation frame where that lets a frame due soon run (see web_page.js).
DWORD GetTickCount() {
    return static_cast<DWORD>(static_cast<uint64_t>(PageTicks()));
}

void Sleep(DWORD milliseconds) {
    HookPage();
    SleepInBrowser(milliseconds);
}

// The page learns the exit code through Module.onExit; nothing of this instance runs afterwards.
void ExitProcess(UINT exitCode) {
    if (Layer.pageHooked != 0) {
        Layer.pageHooked = 0;
        SetCanvasCallbacks(false);
        RemovePageHooks();
    }
    emscripten_force_exit(static_cast<int>(exitCode));
    __builtin_unreachable();
}

// USER32

// One window, the page's canvas; its caption becomes the page's title. Position and size are the
// page's business.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int, int,
                     HWND, HMENU, HINSTANCE, LPVOID) {
    if (Layer.windowAlive != 0 || !IsRegisteredClass(className)) {
        return nullptr;
    }
    Layer.windowAlive = 1;
    Layer.style = static_cast<LONG>(style);
    SetPageTitle(windowName != nullptr ? windowName : "");
    HookPage();
    SetCanvasCallbacks(true);
    return WindowHandle();
}

// Showing gives the canvas the keyboard focus, as a shown window gets it on a desktop.
BOOL ShowWindow(HWND window, int) {
    if (window == WindowHandle() && Layer.windowAlive != 0) {
        FocusCanvas();
    }
    return FALSE;
}

// Nothing is painted but black, until the first frame is presented.
BOOL UpdateWindow(HWND window) {
    if (window != WindowHandle() || Layer.windowAlive == 0) {
        return FALSE;
    }
    ClearCanvas();
    Layer.canvasShown = 0;
    return TRUE;
}

HDC GetDC(HWND window) {
    return window == WindowHandle() && Layer.windowAlive != 0 ? DeviceContextHandle() : nullptr;
}

// WM_CLOSE destroys the window, which sends WM_DESTROY to the window procedure. The canvas keeps
// the last picture.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && window == WindowHandle() && Layer.windowAlive != 0) {
        Layer.windowAlive = 0;
        SetCanvasCallbacks(false);
        CallWindowProcedure(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

// Queued messages first, then the quit message. Events arrive while the loop sleeps.
BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT) {
    return TakeNextMessage(*msg) ? TRUE : FALSE;
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= kVirtualKeys) {
        return 0;
    }
    uint16_t state = Layer.downAt[virtualKey] != 0 ? kKeyDownBit : 0;
    if (Layer.pressedSinceQuery[virtualKey] != 0) {
        Layer.pressedSinceQuery[virtualKey] = 0;
        state |= kKeyPressedBit;
    }
    return static_cast<SHORT>(state);
}

// The game is in front while its canvas has the focus of a focused page.
HWND GetForegroundWindow() {
    return Layer.windowAlive != 0 && CanvasHasFocus() != 0 ? WindowHandle() : nullptr;
}

// The window, its monitor and a fullscreen picture are all the canvas as the page shows it: the
// engine's fullscreen picture is then its usual one. The page, not the engine, sizes the canvas;
// the browser's own fullscreen key enlarges the page.
BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (window != WindowHandle() || Layer.windowAlive == 0 || rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{0, 0, kShownWidth, kShownHeight};
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    return GetWindowRect(window, rect);
}

BOOL ClientToScreen(HWND window, POINT*) {
    return window == WindowHandle() && Layer.windowAlive != 0 ? TRUE : FALSE;
}

// The page hides the cursor and keeps it through pointer lock, which only it can ask for.
int ShowCursor(BOOL show) {
    return show != FALSE ? 0 : -1;
}

BOOL ClipCursor(const RECT*) {
    return TRUE;
}

BOOL RegisterRawInputDevices(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
    return NoteRawInputRegistration(devices, count, size) ? TRUE : FALSE;
}

LONG SetWindowLongA(HWND window, int index, LONG newLong) {
    if (window != WindowHandle() || index != GWL_STYLE) {
        return 0;
    }
    const LONG previous = Layer.style;
    Layer.style = newLong;
    return previous;
}

BOOL SetWindowPos(HWND window, HWND, int, int, int, int, UINT) {
    return window == WindowHandle() && Layer.windowAlive != 0 ? TRUE : FALSE;
}

HMONITOR MonitorFromWindow(HWND window, DWORD) {
    return window == WindowHandle() && Layer.windowAlive != 0 ? reinterpret_cast<HMONITOR>(&monitorTag)
                                                              : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    if (monitor != reinterpret_cast<HMONITOR>(&monitorTag) || info == nullptr) {
        return FALSE;
    }
    info->rcMonitor = RECT{0, 0, kShownWidth, kShownHeight};
    info->rcWork = info->rcMonitor;
    info->dwFlags = 0;
    return TRUE;
}

// GDI32

// Only the framebuffer's own format is shown: 32 bits per pixel, no colour table, top row first,
// at most the canvas's size. The canvas is the destination whatever rectangle is named; the
// page shows it four times enlarged. Bits 24-31 of a pixel are not shown.
int StretchDIBits(HDC deviceContext, int, int, int, int, int, int, int, int srcHeight,
                  const void* bits, const BITMAPINFO* bitmapInfo, UINT, DWORD) {
    if (deviceContext != DeviceContextHandle() || Layer.windowAlive == 0 || bits == nullptr ||
        bitmapInfo == nullptr) {
        return 0;
    }
    const BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biWidth > kCanvasWidth || header.biHeight >= 0 || -header.biHeight > kCanvasHeight) {
        return 0;
    }
    const int width = header.biWidth;
    const int height = -header.biHeight;
    const auto* source = static_cast<const uint32_t*>(bits);
    const int count = width * height;
    uint32_t changed = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = source[i];
        // 0x00RRGGBB to the bytes R, G, B, A of the canvas, read as one little-endian word.
        const uint32_t shown = 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) |
                               ((pixel & 0xFFu) << 16);
        changed |= shown ^ Layer.canvasPixels[i];
        Layer.canvasPixels[i] = shown;
    }
    const bool pictureChanged = changed != 0 || Layer.canvasShown == 0 ||
                                width != Layer.shownWidth || height != Layer.shownHeight;
    if (pictureChanged) {
        PutCanvasPixels(Layer.canvasPixels, width, height);
        Layer.canvasShown = 1;
        Layer.shownWidth = width;
        Layer.shownHeight = height;
    }
    CountPresentedFrame(pictureChanged ? 1 : 0);
    return srcHeight;
}
