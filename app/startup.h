// startup.h -- start-up before the first frame, and the window procedure of the engine's window
#pragma once

#include "platform/winapi.h"

// Timer resolution, tables, textures and level first; then the window, its device context and
// the frame clocks.
void StartUp();

// Ends the program on WM_DESTROY and on an Esc key-down; everything else takes the default.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
