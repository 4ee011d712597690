// headless.h -- the headless platform layer: virtual clock, scripted keys, captured frames, no window system
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/headless_spy.h"
#include "platform/winapi.h"

// The layer has no window system and no wall clock. Time passes only in Sleep (by the
// milliseconds asked for) or through HeadlessAdvanceClock; frame work takes no time.
// Keys come from a script with one line per frame; a frame ends with its presentation.

// The handles the layer hands out; they name nothing in this process.
inline const HWND kHeadlessWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
inline const HDC kHeadlessDeviceContext = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x2000));
inline const HINSTANCE kHeadlessModule = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x3000));
inline const HCURSOR kHeadlessArrowCursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x4000));
inline const HMONITOR kHeadlessMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x5000));

// The monitor every window is on, until HeadlessSetMonitor says otherwise.
inline constexpr LONG kHeadlessMonitorWidth = 1920;
inline constexpr LONG kHeadlessMonitorHeight = 1080;

// AdjustWindowRect's frame for WS_OVERLAPPEDWINDOW: a border on every side and a caption on top.
inline constexpr LONG kHeadlessBorder = 8;
inline constexpr LONG kHeadlessCaption = 23;

// Exit code of HeadlessRun when the engine sleeps for this long without presenting,
// so that a broken loop ends a test instead of hanging it.
inline constexpr int kHeadlessStalledExitCode = 99;
inline constexpr uint32_t kHeadlessStallMs = 100000;
inline constexpr int kHeadlessReturnedExitCode = -1;

// Back to the state before any call: no window, clock at 0, no keys, empty queue, no captures,
// no close request, no callbacks.
void HeadlessReset();

// What GetLocalTime reports from now on (after HeadlessReset: 2000-01-01 00:00:00).
void HeadlessSetLocalTime(const SYSTEMTIME& time);
// The monitor's rectangle that GetMonitorInfoA reports from now on.
void HeadlessSetMonitor(const RECT& monitor);

// Sets the virtual clock (GetTickCount) to `tick`.
void HeadlessSetClock(uint32_t tick);
// Lets `milliseconds` pass on the virtual clock, as slow frame work would.
void HeadlessAdvanceClock(uint32_t milliseconds);
// The virtual clock as GetTickCount would report it, for the layer's own devices: not a call.
uint32_t HeadlessClock();

// frames[i] lists the virtual-key codes held during frame i + 1; frames past the end hold none.
// GetAsyncKeyState sets bit 15 for a key held in the current frame, and bit 0 when the key was
// pressed since that key's previous query: a press is a frame that holds the key after one that
// does not (frame 0 holds nothing), so a press in a frame without a query is reported by the
// next query, and a second query in the same frame reports none.
void HeadlessSetKeyScript(const std::vector<std::vector<int>>& frames);
// One frame's keys in the layer's own form: one bit per virtual-key code (bit k % 8 of byte
// k / 8).
using HeadlessKeyLine = std::array<uint8_t, 32>;
// Marks `virtualKey` (0..255) as held in `line`.
void HeadlessHoldKey(HeadlessKeyLine& line, int virtualKey);
// With auto-repeat on, every frame that holds a key counts as a press of it, as Windows sets
// bit 0 again for each auto-repeat of a held key. Off after HeadlessReset.
void HeadlessSetAutoRepeat(bool repeat);
// Ends the current key frame without a presentation (for tests that call PollInput alone).
void HeadlessAdvanceFrame();
// The frame whose script line the keys currently come from, 1 for the first.
uint32_t HeadlessCurrentFrame();

// Mouse motion of `dx`, `dy` counts: a WM_INPUT to the window registered for raw mouse input
// (none while no window is).
void HeadlessMoveMouse(LONG dx, LONG dy);
// Pad 0 from now on (XInput's, as the layer offers it): connected with this state, or not.
void HeadlessSetPad(bool connected, const XINPUT_GAMEPAD& pad);

// What GetForegroundWindow returns from now on. Until this is called it returns the layer's
// window while that exists, null otherwise.
void HeadlessSetForegroundWindow(HWND window);

// After the `frames`-th presentation the layer asks the window to close (WM_CLOSE), which
// DefWindowProcA turns into WM_DESTROY as for a window closed by the user. 0: never.
void HeadlessSetCloseAfterFrames(uint32_t frames);
// Posts a message to the layer's window (e.g. an Esc WM_KEYDOWN).
void HeadlessPostMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Each hook is called with the context pointer given with it, which the layer only passes on.
// Called after each presentation has been captured, with its number (1 for the first); it may
// advance the clock or post messages.
using HeadlessPresentCallback = void (*)(void* context, uint32_t presentation);
void HeadlessSetPresentCallback(HeadlessPresentCallback callback, void* context);
// Called once, when the main loop first pumps messages: start-up is complete and no frame has
// run yet.
using HeadlessStartedCallback = void (*)(void* context);
void HeadlessSetStartedCallback(HeadlessStartedCallback callback, void* context);

// Runs `entry` (RunEngine) and returns the exit code it ends the process with. ExitProcess
// jumps back here (longjmp) instead of ending the process; that is sound because no frame
// between this call and ExitProcess has a destructor to run. An entry that returns instead
// gives kHeadlessReturnedExitCode.
int HeadlessRun(void (*entry)());
