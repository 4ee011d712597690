// startup.h -- start-up before the first frame, and the window procedure of the engine's window
#pragma once

#include "platform/winapi.h"

// The system timer resolution of the whole run, in ms: start-up asks for it, shutdown ends it.
inline constexpr UINT kTimerPeriodMs = 1;

// Timer resolution, tables, textures and level first; then the window, its device context and
// the frame clocks.
void StartUp();

// Ends the program on WM_DESTROY and on an Esc key-down; everything else takes the default.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
