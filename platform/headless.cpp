// headless.cpp -- the Windows operations without a window system, for murvo-shot and the tests
#include "platform/headless.h"

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/device_input.h"
#include "platform/headless_audio.h"
#include "platform/message_queue.h"

namespace {

// Runs the engine against a simulated Windows: time is a counter, keys come from a script, and
// calls are written to a shared trace for later inspection. HeadlessReset comes first, then the
// settings, which it would otherwise wipe, then HeadlessRun. Within a run, messages pass through
// the queue in Layer or go straight to the registered window procedure, while each StretchDIBits
// call ends one frame and moves the key script on. ExitProcess or a stall jumps back to
// HeadlessRun, so one process can carry out several runs.
constexpr int32_t kKeyCodes = 256;

using KeyLine = HeadlessKeyLine;
// One bit per virtual key, so a line is 32 bytes.
static_assert(sizeof(KeyLine) * 8 == kKeyCodes);

// Zero has a meaning in several fields: a lastQueryFrame of 0 means the key has not been asked
// for, and a closeAfterFrames of 0 means no automatic close. foregroundSet is separate from
// foreground because null is itself a valid scripted answer.
struct LayerState {
    uint32_t clock;
    uint32_t sleptSincePresent;
    uint32_t currentFrame;
    uint32_t lastQueryFrame[kKeyCodes];
    int32_t foregroundSet;
    HWND foreground;
    uint32_t closeAfterFrames;
    MessageQueueRecord messages;
    int32_t autoRepeat;
    int32_t started;
    HeadlessPresentCallback presentCallback;
    void* presentContext;
    HeadlessStartedCallback startedCallback;
    void* startedContext;
    SYSTEMTIME localTime;
    RECT monitor;
    int32_t runActive;
    std::jmp_buf exitJump;
};

LayerState Layer;
HeadlessTraceRecord& Trace = TraceForLayer();
// Kept apart from Layer: its storage is set up once per script, never per frame.
std::vector<KeyLine> KeyScript;

void CopyName(char (&destination)[kHeadlessNameCapacity], LPCSTR source) {
    destination[0] = '\0';
    if (source != nullptr) {
        // strncpy leaves no terminator when the source fills the space, hence the explicit zero
        // after it. A null source gives an empty name.
        std::strncpy(destination, source, kHeadlessNameCapacity - 1);
        destination[kHeadlessNameCapacity - 1] = '\0';
    }
}

// Both flags stay set after the window is destroyed, so no second window can be created until
// HeadlessReset.
bool WindowAlive() {
    return Trace.window.created != 0 && Trace.window.destroyed == 0;
}

// Frames count from 1, so frame 1 reads script entry 0; frame 0 and frames past the script hold
// nothing. The key must already be within 0 to 255. Key 65 is bit 1 of byte 8.
bool HeldInFrame(uint32_t frame, int virtualKey) {
    if (frame == 0 || frame > KeyScript.size()) {
        return false;
    }
    const KeyLine& line = KeyScript[frame - 1];
    return (line[static_cast<size_t>(virtualKey) / 8] >> (virtualKey % 8) & 1) != 0;
}

// A press is a key held now but not in the frame before, so a key held from frame 1 on is pressed
// once, in frame 1. With auto-repeat, every held frame counts as a press.
bool PressedInFrame(uint32_t frame, int virtualKey) {
    return HeldInFrame(frame, virtualKey) &&
           (Layer.autoRepeat != 0 || !HeldInFrame(frame - 1, virtualKey));
}

// Whether a frame after `lastQuery` up to `current` pressed the key; past the script none does.
bool PressedSince(uint32_t lastQuery, uint32_t current, int virtualKey) {
    const auto scriptFrames = static_cast<uint32_t>(KeyScript.size());
    // Capping at the script's end keeps the walk short when many frames follow it. With a last
    // query in frame 2, current frame 5 and a script of 4 frames, frames 3 and 4 are examined.
    const uint32_t last = current < scriptFrames ? current : scriptFrames;
    for (uint32_t frame = lastQuery + 1; frame <= last; ++frame) {
        if (PressedInFrame(frame, virtualKey)) {
            return true;
        }
    }
    return false;
}

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PushMessage(Layer.messages, MSG{window, message, wParam, lParam, Layer.clock, POINT{0, 0}});
}

// Calls the window procedure directly, past the queue, so the handler has finished when this
// returns. Before creation, after destruction or without a procedure the message is dropped and
// the result is 0.
LRESULT SendToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!WindowAlive() || Trace.window.windowClass.lpfnWndProc == nullptr) {
        return 0;
    }
    return Trace.window.windowClass.lpfnWndProc(kHeadlessWindow, message, wParam, lParam);
}

// Inside a run this jumps to the setjmp in HeadlessRun; outside one there is no live frame to
// return to, so the process itself ends. The jump runs no destructors, so code that can reach
// ExitProcess or Sleep during a run must not have objects on the stack that rely on theirs.
[[noreturn]] void LeaveRun(UINT exitCode) {
    Trace.exitCode = exitCode;
    if (Layer.runActive != 0) {
        // Cleared before the jump, so that a later exit outside a run cannot jump into a frame
        // that has already returned.
        Layer.runActive = 0;
        std::longjmp(Layer.exitJump, 1);
    }
    std::exit(static_cast<int>(exitCode));
}

// The third field is the day of the week, counted from Sunday as 0: Saturday, 1 January 2000, at
// midnight.
constexpr SYSTEMTIME kDefaultLocalTime{2000, 1, 6, 1, 0, 0, 0, 0};
constexpr RECT kDefaultMonitor{0, 0, kHeadlessMonitorWidth, kHeadlessMonitorHeight};

// Messages that Windows sends to a window procedure while a window is created and shown.
constexpr UINT kWmCreate = 0x0001;
constexpr UINT kWmPaint = 0x000F;
constexpr UINT kWmShowWindow = 0x0018;

}  // namespace

// Needed before the first run too: the zeroed Layer would start in frame 0, where no key is held,
// and with an empty monitor. Called during a run it clears runActive, and a later ExitProcess
// would then end the whole process.
void HeadlessReset() {
    Layer.clock = 0;
    Layer.sleptSincePresent = 0;
    // Frame 1 together with the zeroed query frames lets the first query see a press in the first
    // script line.
    Layer.currentFrame = 1;
    std::memset(Layer.lastQueryFrame, 0, sizeof Layer.lastQueryFrame);
    Layer.foregroundSet = 0;
    Layer.foreground = nullptr;
    Layer.closeAfterFrames = 0;
    Layer.messages.head = 0;
    Layer.messages.length = 0;
    Layer.autoRepeat = 0;
    Layer.started = 0;
    Layer.presentCallback = nullptr;
    Layer.presentContext = nullptr;
    Layer.startedCallback = nullptr;
    Layer.startedContext = nullptr;
    Layer.runActive = 0;
    Layer.localTime = kDefaultLocalTime;
    Layer.monitor = kDefaultMonitor;
    KeyScript.clear();
    ResetTrace();
    ResetDeviceInput();
    ResetHeadlessAudio();
}

void HeadlessSetLocalTime(const SYSTEMTIME& time) {
    Layer.localTime = time;
}

void HeadlessSetMonitor(const RECT& monitor) {
    Layer.monitor = monitor;
}

void HeadlessSetClock(uint32_t tick) {
    Layer.clock = tick;
}

// Unlike Sleep, this does not count towards the stall limit. The clock wraps modulo 2^32.
void HeadlessAdvanceClock(uint32_t milliseconds) {
    Layer.clock += milliseconds;
}

uint32_t HeadlessClock() {
    return Layer.clock;
}

void HeadlessHoldKey(HeadlessKeyLine& line, int virtualKey) {
    // Codes outside 0 to 255 are ignored, so a script cannot write beyond its line.
    if (virtualKey >= 0 && virtualKey < kKeyCodes) {
        line[static_cast<size_t>(virtualKey) / 8] |= static_cast<uint8_t>(1u << (virtualKey % 8));
    }
}

void HeadlessSetKeyScript(const std::vector<std::vector<int>>& frames) {
    // Replaces the former script with blank lines, one per frame, before the keys are set.
    KeyScript.assign(frames.size(), KeyLine{});
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        for (int virtualKey : frames[frame]) {
            HeadlessHoldKey(KeyScript[frame], virtualKey);
        }
    }
}

void HeadlessSetAutoRepeat(bool repeat) {
    Layer.autoRepeat = repeat ? 1 : 0;
}

void HeadlessAdvanceFrame() {
    ++Layer.currentFrame;
}

uint32_t HeadlessCurrentFrame() {
    return Layer.currentFrame;
}

void HeadlessSetForegroundWindow(HWND window) {
    Layer.foregroundSet = 1;
    Layer.foreground = window;
}

// Counts presentations, not milliseconds; the WM_CLOSE is queued by StretchDIBits.
void HeadlessSetCloseAfterFrames(uint32_t frames) {
    Layer.closeAfterFrames = frames;
}

void HeadlessPostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Enqueue(kHeadlessWindow, message, wParam, lParam);
}

void HeadlessSetPresentCallback(HeadlessPresentCallback callback, void* context) {
    Layer.presentCallback = callback;
    Layer.presentContext = context;
}

void HeadlessSetStartedCallback(HeadlessStartedCallback callback, void* context) {
    Layer.startedCallback = callback;
    Layer.startedContext = context;
}

int HeadlessRun(void (*entry)()) {
    // setjmp gives 0 on the direct call and 1 when LeaveRun jumps back. The exit code is read from
    // Trace, which outlives the jump. Runs must not be nested, as an inner one would overwrite
    // exitJump and clear runActive for the outer.
    if (setjmp(Layer.exitJump) != 0) {
        return static_cast<int>(Trace.exitCode);
    }
    Layer.runActive = 1;
    entry();
    Layer.runActive = 0;
    // Reached only when entry returns by itself, without ExitProcess or a stall, so callers can
    // tell the two endings apart.
    return kHeadlessReturnedExitCode;
}

// KERNEL32

DWORD GetTickCount() {
    RecordCall(HeadlessCall::kGetTickCount);
    // The count stands still between calls, so a loop that waits on it without sleeping or
    // presenting never sees time pass.
    return Layer.clock;
}

void Sleep(DWORD milliseconds) {
    RecordCall(HeadlessCall::kSleep);
    // No real waiting takes place; the clock simply jumps ahead.
    Layer.clock += milliseconds;
    Layer.sleptSincePresent += milliseconds;
    // Ends a run that keeps sleeping without showing a picture, which would otherwise loop for
    // good. StretchDIBits sets the sum back to 0, so only sleep since the last presentation
    // counts.
    if (Layer.sleptSincePresent >= kHeadlessStallMs && Layer.runActive != 0) {
        LeaveRun(kHeadlessStalledExitCode);
    }
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    RecordCall(HeadlessCall::kGetModuleHandleA);
    return moduleName == nullptr ? kHeadlessModule : nullptr;
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
    RecordCall(HeadlessCall::kGetLocalTime);
    if (systemTime != nullptr) {
        *systemTime = Layer.localTime;
    }
}

void ExitProcess(UINT exitCode) {
    RecordCall(HeadlessCall::kExitProcess);
    LeaveRun(exitCode);
}

// WINMM

MMRESULT timeBeginPeriod(UINT period) {
    RecordCall(HeadlessCall::kTimeBeginPeriod);
    Trace.lastTimeBeginPeriod = period;
    // Back at its starting value once every begin has been matched by an end.
    ++Trace.timerPeriodDepth;
    return 0;
}

MMRESULT timeEndPeriod(UINT period) {
    RecordCall(HeadlessCall::kTimeEndPeriod);
    Trace.lastTimeEndPeriod = period;
    --Trace.timerPeriodDepth;
    return 0;
}

// USER32

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    RecordCall(HeadlessCall::kRegisterClassExA);
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpszClassName == nullptr) {
        return 0;
    }
    Trace.window.classRegistered = 1;
    Trace.window.windowClass = *windowClass;
    CopyName(Trace.window.className, windowClass->lpszClassName);
    // Points the stored class at the trace's own copy of the name, so the caller's string need not
    // outlive the call.
    Trace.window.windowClass.lpszClassName = Trace.window.className;
    return 1;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    RecordCall(HeadlessCall::kLoadCursorA);
    return instance == nullptr && cursorName == IDC_ARROW ? kHeadlessArrowCursor : nullptr;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    RecordCall(HeadlessCall::kAdjustWindowRect);
    if (rect == nullptr || style != WS_OVERLAPPEDWINDOW || menu != FALSE) {
        return FALSE;
    }
    // Grows a client rectangle by the same border and caption that GetClientRect takes off again,
    // so a window created with the adjusted size gets exactly the client area asked for.
    rect->left -= kHeadlessBorder;
    rect->top -= kHeadlessBorder + kHeadlessCaption;
    rect->right += kHeadlessBorder;
    rect->bottom += kHeadlessBorder;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    RecordCall(HeadlessCall::kCreateWindowExA);
    HeadlessWindowRecord& window = Trace.window;
    // Refused without a registered class of exactly this name, or when a window has been created
    // since the last reset.
    if (window.classRegistered == 0 || window.created != 0 || className == nullptr ||
        std::strcmp(className, window.className) != 0) {
        return nullptr;
    }
    // Set before WM_CREATE is sent below, because SendToWindow drops messages while no window is
    // alive.
    window.created = 1;
    window.exStyle = exStyle;
    CopyName(window.createClassName, className);
    CopyName(window.windowName, windowName);
    window.style = style;
    window.x = x;
    window.y = y;
    window.width = width;
    window.height = height;
    window.parent = parent;
    window.menu = menu;
    window.instance = instance;
    window.param = param;
    Trace.placement.style = style;
    Trace.placement.rect = RECT{x, y, x + width, y + height};
    // The procedure runs before the caller has the handle, and its answer is not looked at, so it
    // cannot veto the creation.
    SendToWindow(kWmCreate, 0, 0);
    return kHeadlessWindow;
}

BOOL ShowWindow(HWND window, int showCommand) {
    RecordCall(HeadlessCall::kShowWindow);
    if (window != kHeadlessWindow || !WindowAlive()) {
        return FALSE;
    }
    // Taken before the flag changes, since ShowWindow reports whether the window was visible
    // earlier.
    const BOOL wasShown = Trace.window.shown != 0 ? TRUE : FALSE;
    Trace.window.shown = 1;
    Trace.window.showCommand = showCommand;
    SendToWindow(kWmShowWindow, TRUE, 0);
    return wasShown;
}

BOOL UpdateWindow(HWND window) {
    RecordCall(HeadlessCall::kUpdateWindow);
    if (window != kHeadlessWindow || !WindowAlive()) {
        return FALSE;
    }
    Trace.window.updated = 1;
    SendToWindow(kWmPaint, 0, 0);
    return TRUE;
}

HDC GetDC(HWND window) {
    RecordCall(HeadlessCall::kGetDC);
    return window == kHeadlessWindow && WindowAlive() ? kHeadlessDeviceContext : nullptr;
}

int ReleaseDC(HWND window, HDC deviceContext) {
    RecordCall(HeadlessCall::kReleaseDC);
    // Recorded even when the call is refused, so the trace shows what the program tried to
    // release.
    Trace.releasedWindow = window;
    Trace.releasedDeviceContext = deviceContext;
    return window == kHeadlessWindow && WindowAlive() && deviceContext == kHeadlessDeviceContext;
}

// Records the message and, for WM_CLOSE, carries out the destruction. A window procedure that
// handles WM_CLOSE without passing it on therefore keeps its window.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordCall(HeadlessCall::kDefWindowProcA);
    RecordDefaultMessage(window, message, wParam, lParam);
    if (message == WM_CLOSE && window == kHeadlessWindow && WindowAlive()) {
        // Closing destroys the window; the procedure sees WM_DESTROY while it still exists.
        SendToWindow(WM_DESTROY, 0, 0);
        // Set only after the WM_DESTROY handler returns, so a ReleaseDC made in that handler still
        // succeeds.
        Trace.window.destroyed = 1;
    }
    return 0;
}

void PostQuitMessage(int exitCode) {
    RecordCall(HeadlessCall::kPostQuitMessage);
    Trace.quitPosted = 1;
    Trace.quitExitCode = exitCode;
    // The null window marks a message for the thread; DispatchMessageA passes no such message to
    // the procedure, so the message loop has to recognise WM_QUIT itself.
    Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeMessage) {
    RecordCall(HeadlessCall::kPeekMessageA);
    if (Layer.started == 0) {
        // The first peek is taken as the sign that start-up is over. The flag is set before the
        // callback runs, so a peek from within it does not call it again, and a message it posts
        // is already queued when this same call takes one out.
        Layer.started = 1;
        if (Layer.startedCallback != nullptr) {
            Layer.startedCallback(Layer.startedContext);
        }
    }
    if (msg == nullptr) {
        return FALSE;
    }
    // The window and range filters are ignored. Without PM_REMOVE the message stays queued for the
    // next peek.
    return PopMessage(Layer.messages, *msg, (removeMessage & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*) {
    RecordCall(HeadlessCall::kTranslateMessage);
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    RecordCall(HeadlessCall::kDispatchMessageA);
    if (msg == nullptr || msg->hwnd != kHeadlessWindow) {
        return 0;
    }
    return SendToWindow(msg->message, msg->wParam, msg->lParam);
}

// Combines the key's state in the current frame with whether it was pressed since the last query
// for that key. A key tapped in frame 3 and next asked for in frame 5 reports the press but not
// the down bit; a second query in frame 5 reports neither.
SHORT GetAsyncKeyState(int virtualKey) {
    RecordCall(HeadlessCall::kGetAsyncKeyState);
    RecordKeyQuery(virtualKey);
    if (virtualKey < 0 || virtualKey >= kKeyCodes) {
        return 0;
    }
    const uint32_t frame = Layer.currentFrame;
    uint16_t state = HeldInFrame(frame, virtualKey) ? kKeyDownBit : 0;
    if (PressedSince(Layer.lastQueryFrame[virtualKey], frame, virtualKey)) {
        state |= kKeyPressedBit;
    }
    // Updated after PressedSince has read the old value; the other way round no press would ever
    // be found.
    Layer.lastQueryFrame[virtualKey] = frame;
    return static_cast<SHORT>(state);
}

HWND GetForegroundWindow() {
    RecordCall(HeadlessCall::kGetForegroundWindow);
    // A scripted choice wins even when it is null, which plays the case of another program being
    // in front.
    if (Layer.foregroundSet != 0) {
        return Layer.foreground;
    }
    return WindowAlive() ? kHeadlessWindow : nullptr;
}

// A framed window's client area lies inside its border and caption; a popup's is all of it.
BOOL GetClientRect(HWND window, LPRECT rect) {
    RecordCall(HeadlessCall::kGetClientRect);
    if (window != kHeadlessWindow || !WindowAlive() || rect == nullptr) {
        return FALSE;
    }
    const RECT& outer = Trace.placement.rect;
    // WS_OVERLAPPEDWINDOW combines several bits, so the comparison asks for all of them; a style
    // with only some is treated as frameless.
    const bool framed = (Trace.placement.style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW;
    const LONG across = framed ? 2 * kHeadlessBorder : 0;
    const LONG down = framed ? kHeadlessCaption + 2 * kHeadlessBorder : 0;
    const LONG width = outer.right - outer.left - across;
    const LONG height = outer.bottom - outer.top - down;
    *rect = RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    RecordCall(HeadlessCall::kClientToScreen);
    if (window != kHeadlessWindow || !WindowAlive() || point == nullptr) {
        return FALSE;
    }
    const bool framed = (Trace.placement.style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW;
    // Shifts by the outer position plus the left border, and below by the top border and caption,
    // matching what AdjustWindowRect added on those sides.
    point->x += Trace.placement.rect.left + (framed ? kHeadlessBorder : 0);
    point->y += Trace.placement.rect.top + (framed ? kHeadlessBorder + kHeadlessCaption : 0);
    return TRUE;
}

int ShowCursor(BOOL show) {
    RecordCall(HeadlessCall::kShowCursor);
    Trace.cursorCount += show != FALSE ? 1 : -1;
    return Trace.cursorCount;
}

BOOL ClipCursor(const RECT* rect) {
    RecordCall(HeadlessCall::kClipCursor);
    // A null rectangle frees the cursor, as on Windows, and is traced as an empty clip.
    Trace.cursorClipped = rect != nullptr ? 1 : 0;
    Trace.cursorClip = rect != nullptr ? *rect : RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL RegisterRawInputDevices(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
    RecordCall(HeadlessCall::kRegisterRawInputDevices);
    if (!NoteRawInputRegistration(devices, count, size)) {
        return FALSE;
    }
    Trace.rawMouseTarget = DeviceInput.mouseTarget;
    return TRUE;
}

void HeadlessMoveMouse(LONG dx, LONG dy) {
    LPARAM handle = 0;
    // Motion before registration or after removal is dropped, and no message is queued.
    if (StoreRawMouseMotion(dx, dy, handle)) {
        Enqueue(DeviceInput.mouseTarget, WM_INPUT, 0, handle);
    }
}

void HeadlessSetPad(bool connected, const XINPUT_GAMEPAD& pad) {
    SetEmulatedPad(connected, pad);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    RecordCall(HeadlessCall::kGetWindowRect);
    if (window != kHeadlessWindow || !WindowAlive() || rect == nullptr) {
        return FALSE;
    }
    *rect = Trace.placement.rect;
    return TRUE;
}

LONG SetWindowLongA(HWND window, int index, LONG newLong) {
    RecordCall(HeadlessCall::kSetWindowLongA);
    if (window != kHeadlessWindow || !WindowAlive() || index != GWL_STYLE) {
        return 0;
    }
    const auto previous = static_cast<LONG>(Trace.placement.style);
    // Only the style changes while the outer rectangle stays, so the client area grows or shrinks
    // until SetWindowPos sets a new size.
    Trace.placement.style = static_cast<DWORD>(newLong);
    return previous;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                  UINT flags) {
    RecordCall(HeadlessCall::kSetWindowPos);
    if (window != kHeadlessWindow || !WindowAlive()) {
        return FALSE;
    }
    // Position and size are taken as given whatever the flags say; the flags and insertAfter are
    // only recorded, and no message is sent.
    Trace.placement.rect = RECT{x, y, x + width, y + height};
    Trace.placement.lastSetWindowPosFlags = flags;
    Trace.placement.lastInsertAfter = insertAfter;
    return TRUE;
}

HMONITOR MonitorFromWindow(HWND window, DWORD) {
    RecordCall(HeadlessCall::kMonitorFromWindow);
    return window == kHeadlessWindow && WindowAlive() ? kHeadlessMonitor : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    RecordCall(HeadlessCall::kGetMonitorInfoA);
    // The caller must fill in cbSize beforehand, as Windows requires.
    if (monitor != kHeadlessMonitor || info == nullptr || info->cbSize != sizeof(MONITORINFO)) {
        return FALSE;
    }
    info->rcMonitor = Layer.monitor;
    // The work area equals the full monitor, as if there were no taskbar.
    info->rcWork = Layer.monitor;
    info->dwFlags = 0;
    return TRUE;
}

// GDI32

BOOL PatBlt(HDC deviceContext, int x, int y, int width, int height, DWORD rasterOperation) {
    RecordCall(HeadlessCall::kPatBlt);
    // Recorded for any device context, although only the window's own one gives TRUE.
    RecordPatBlt(HeadlessPatBltArgs{deviceContext, x, y, width, height, rasterOperation});
    return deviceContext == kHeadlessDeviceContext ? TRUE : FALSE;
}

// Marks the end of a frame, and the order of its steps matters. The callback runs before the
// PatBlt list is emptied and the frame number advances, so it still sees the fills made for this
// picture and the frame they belong to.
int StretchDIBits(HDC deviceContext, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* bitmapInfo, UINT usage, DWORD rasterOperation) {
    RecordCall(HeadlessCall::kStretchDIBits);
    const uint32_t presentation = RecordPresentation(
        HeadlessPresentArgs{deviceContext, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                            srcHeight, bits, bitmapInfo, usage, rasterOperation},
        Layer.clock);
    Layer.sleptSincePresent = 0;
    if (Layer.closeAfterFrames != 0 && presentation == Layer.closeAfterFrames) {
        // Queued rather than sent, so the program meets the close in its own message loop after
        // this frame.
        Enqueue(kHeadlessWindow, WM_CLOSE, 0, 0);
    }
    if (Layer.presentCallback != nullptr) {
        Layer.presentCallback(Layer.presentContext, presentation);
    }
    Trace.patBltLength = 0;
    HeadlessAdvanceFrame();
    return srcHeight;
}
