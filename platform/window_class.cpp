// window_class.cpp -- the window bookkeeping that the SDL and web layers share
#include "platform/window_class.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The handles the layers hand out are the addresses of these tags; only their identity counts.
char windowTag;
char deviceContextTag;
char moduleTag;
char arrowCursorTag;

constexpr int kClassNameCapacity = 128;

struct WindowClassRecord {
    WNDPROC windowProc;
    char className[kClassNameCapacity];
    MessageQueueRecord messages;  // the messages the layer made from its events
    int32_t quitPosted;
};

WindowClassRecord Registered;

}  // namespace

HWND WindowHandle() {
    return reinterpret_cast<HWND>(&windowTag);
}

HDC DeviceContextHandle() {
    return reinterpret_cast<HDC>(&deviceContextTag);
}

bool IsRegisteredClass(LPCSTR className) {
    return Registered.windowProc != nullptr && className != nullptr &&
           std::strcmp(className, Registered.className) == 0;
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Registered.windowProc == nullptr) {
        return 0;
    }
    return Registered.windowProc(window, message, wParam, lParam);
}

void QueueWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    PushMessage(Registered.messages,
                MSG{WindowHandle(), message, wParam, lParam, GetTickCount(), POINT{0, 0}});
}

bool IsMessageQueueFull() {
    return Registered.messages.length >= kMessageQueueCapacity;
}

bool IsMessageWaiting() {
    return Registered.messages.length != 0 || Registered.quitPosted != 0;
}

bool TakeNextMessage(MSG& msg) {
    if (PopMessage(Registered.messages, msg, true)) {
        return true;
    }
    if (Registered.quitPosted != 0) {
        Registered.quitPosted = 0;
        msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), POINT{0, 0}};
        return true;
    }
    return false;
}

// KERNEL32

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleTag) : nullptr;
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    systemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    systemTime->wDay = static_cast<WORD>(local.tm_mday);
    systemTime->wHour = static_cast<WORD>(local.tm_hour);
    systemTime->wMinute = static_cast<WORD>(local.tm_min);
    systemTime->wSecond = static_cast<WORD>(local.tm_sec);
    systemTime->wMilliseconds = 0;
}

// WINMM

// The system timer off Windows, and the browser's timers, already keep about 1 ms.
MMRESULT timeBeginPeriod(UINT) {
    return 0;
}

MMRESULT timeEndPeriod(UINT) {
    return 0;
}

// USER32

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    Registered.windowProc = windowClass->lpfnWndProc;
    std::snprintf(Registered.className, sizeof Registered.className, "%s", windowClass->lpszClassName);
    return 1;
}

// SDL and the canvas show the default arrow unless told otherwise.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR cursorName) {
    return cursorName == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrowCursorTag) : nullptr;
}

// A window is sized by its client area: SDL's window manager puts its frame around it and the
// canvas has none, so the outer rectangle equals the client rectangle and CreateWindowExA's width
// and height are the client size.
BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL) {
    return rect != nullptr ? TRUE : FALSE;
}

int ReleaseDC(HWND window, HDC deviceContext) {
    return window == WindowHandle() && deviceContext == DeviceContextHandle() ? 1 : 0;
}

void PostQuitMessage(int) {
    Registered.quitPosted = 1;
}

// No character messages: nothing in the engine reads them.
BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd != WindowHandle()) {
        return 0;
    }
    return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// GDI32

// Nothing to blacken: the SDL layer's presentation blackens the client area beyond the picture
// itself, and on the canvas nothing lies beyond the picture.
BOOL PatBlt(HDC deviceContext, int, int, int, int, DWORD) {
    return deviceContext == DeviceContextHandle() ? TRUE : FALSE;
}
