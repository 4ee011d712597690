// window_class.h -- the window class, handles and message queue that the SDL and web layers share
#pragma once

#include "platform/message_queue.h"
#include "platform/winapi.h"

// Besides these, window_class.cpp defines the Windows calls both layers answer alike:
// GetModuleHandleA, timeBeginPeriod, timeEndPeriod, RegisterClassExA, LoadCursorA,
// AdjustWindowRect, ReleaseDC, PostQuitMessage, TranslateMessage, DispatchMessageA, GetLocalTime
// and PatBlt.

// The one window's handle and that of its device context; only their identity counts.
HWND WindowHandle();
HDC DeviceContextHandle();

// Whether a window of this class may be created: a class of that name is registered.
bool IsRegisteredClass(LPCSTR className);

// Sends the message to the registered class's window procedure; 0 when none is registered.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Appends a message to the window, stamped with the current tick; a full queue drops it.
void QueueWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Whether another queued message would be dropped.
bool IsMessageQueueFull();

// Whether PeekMessageA has anything to hand out: a queued message or the quit message.
bool IsMessageWaiting();

// What PeekMessageA hands out: the oldest queued message first, then the quit message; false
// when there is neither.
bool TakeNextMessage(MSG& msg);
