// headless_spy.h -- what tests see of the headless layer: every call, its arguments and the layer's state
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// Every platform operation the headless layer provides, in the call log and the call counts.
enum class HeadlessCall : uint8_t {
    kTimeBeginPeriod,
    kTimeEndPeriod,
    kGetModuleHandleA,
    kLoadCursorA,
    kRegisterClassExA,
    kAdjustWindowRect,
    kCreateWindowExA,
    kShowWindow,
    kUpdateWindow,
    kGetDC,
    kReleaseDC,
    kGetTickCount,
    kSleep,
    kPeekMessageA,
    kTranslateMessage,
    kDispatchMessageA,
    kDefWindowProcA,
    kPostQuitMessage,
    kGetAsyncKeyState,
    kGetForegroundWindow,
    kStretchDIBits,
    kExitProcess,
    kGetLocalTime,
    kGetWindowRect,
    kSetWindowLongA,
    kSetWindowPos,
    kMonitorFromWindow,
    kGetMonitorInfoA,
    kPatBlt,
    kGetClientRect,
    kClientToScreen,
    kShowCursor,
    kClipCursor,
    kRegisterRawInputDevices,
    kCount,
};

inline constexpr int32_t kHeadlessCallKinds = static_cast<int32_t>(HeadlessCall::kCount);
inline constexpr int32_t kHeadlessCallLogCapacity = 1024;
inline constexpr int32_t kHeadlessTimeCapacity = 8192;
inline constexpr int32_t kHeadlessDefaultLogCapacity = 64;
inline constexpr int32_t kHeadlessNameCapacity = 128;
inline constexpr int32_t kHeadlessKeyQueryCapacity = 1024;
inline constexpr int32_t kHeadlessPatBltCapacity = 8;

// The frame the layer captures: the engine's 320 x 240 framebuffer, 32 bits per pixel, top row
// first. Presentations of any other size are logged but not captured.
inline constexpr int32_t kHeadlessFrameWidth = 320;
inline constexpr int32_t kHeadlessFrameHeight = 240;

struct HeadlessWindowRecord {
    int32_t classRegistered;
    WNDCLASSEXA windowClass;
    char className[kHeadlessNameCapacity];  // copied from the class at registration
    int32_t created;                        // CreateWindowExA made the window
    int32_t destroyed;                      // closed through DefWindowProcA
    DWORD exStyle;
    char createClassName[kHeadlessNameCapacity];
    char windowName[kHeadlessNameCapacity];
    DWORD style;
    int x;
    int y;
    int width;
    int height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
    int32_t shown;
    int showCommand;
    int32_t updated;
};

struct HeadlessPresentArgs {
    HDC deviceContext;
    int destX;
    int destY;
    int destWidth;
    int destHeight;
    int srcX;
    int srcY;
    int srcWidth;
    int srcHeight;
    const void* bits;
    const BITMAPINFO* bitmapInfo;
    UINT usage;
    DWORD rasterOperation;
};

struct HeadlessDefaultMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct HeadlessPatBltArgs {
    HDC deviceContext;
    int x;
    int y;
    int width;
    int height;
    DWORD rasterOperation;
};

// The window's place and style after CreateWindowExA, as SetWindowLongA and SetWindowPos
// changed them.
struct HeadlessPlacementRecord {
    DWORD style;
    RECT rect;  // outer rectangle in screen coordinates
    UINT lastSetWindowPosFlags;
    HWND lastInsertAfter;
};

// What the engine did with the layer since the last HeadlessReset.
struct HeadlessTraceRecord {
    HeadlessCall callLog[kHeadlessCallLogCapacity];  // the first calls, in order
    int32_t callLogLength;
    uint32_t callCounts[kHeadlessCallKinds];

    HeadlessWindowRecord window;

    int32_t timerPeriodDepth;  // timeBeginPeriod(1) minus timeEndPeriod(1)
    UINT lastTimeBeginPeriod;
    UINT lastTimeEndPeriod;
    HWND releasedWindow;       // ReleaseDC's arguments
    HDC releasedDeviceContext;
    int32_t quitPosted;
    int quitExitCode;          // PostQuitMessage's argument
    UINT exitCode;             // ExitProcess's argument

    HeadlessDefaultMessage defaults[kHeadlessDefaultLogCapacity];  // DefWindowProcA's arguments
    int32_t defaultsLength;

    uint32_t presentationCount;
    uint32_t presentationTimes[kHeadlessTimeCapacity];  // clock at each of the first presentations
    HeadlessPresentArgs lastPresent;
    uint32_t lastPresented[kHeadlessFrameWidth * kHeadlessFrameHeight];  // the last captured frame

    int keyQueries[kHeadlessKeyQueryCapacity];  // virtual-key codes of the first key queries
    int32_t keyQueryLength;

    HeadlessPlacementRecord placement;
    // PatBlt's arguments in the frame being drawn (up to the presentation callback), the first
    // kHeadlessPatBltCapacity of them.
    HeadlessPatBltArgs patBlts[kHeadlessPatBltCapacity];
    int32_t patBltLength;

    int32_t cursorCount;  // ShowCursor's display counter: shown while 0 or more
    int32_t cursorClipped;  // ClipCursor was last given a rectangle
    RECT cursorClip;
    HWND rawMouseTarget;  // the window registered for raw mouse input
};

const HeadlessTraceRecord& HeadlessTrace();

// Called at the start of every platform call the headless layer provides, with the context
// pointer given with it, which the spy only passes on.
using HeadlessCallHook = void (*)(void* context, HeadlessCall call);
void HeadlessSetCallHook(HeadlessCallHook hook, void* context);

// What the headless layer notes as it runs. The layer keeps its window, placement, cursor and
// presentations in the trace itself (TraceForLayer), so that what a test reads is what the
// layer acts on.
HeadlessTraceRecord& TraceForLayer();
// Back to no calls, no hook, an empty trace.
void ResetTrace();
// Calls the hook, then counts and logs the call.
void RecordCall(HeadlessCall call);
void RecordDefaultMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RecordKeyQuery(int virtualKey);
void RecordPatBlt(const HeadlessPatBltArgs& args);
// Keeps the presentation's arguments, its frame when it has the framebuffer's size and the
// clock; returns its number, 1 for the first.
uint32_t RecordPresentation(const HeadlessPresentArgs& args, uint32_t clock);
