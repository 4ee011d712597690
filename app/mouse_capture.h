// mouse_capture.h -- a click in the picture takes the mouse; the exit key or focus loss lets it go
#pragma once

#include "platform/winapi.h"

// Takes the window messages that concern the taken mouse: a left click in the picture takes it
// (raw input, cursor hidden and kept in the window), WM_INPUT carries its motion, losing the
// focus lets it go, and so does the first press of an exit key, which then ends nothing. True
// when the message needs nothing more; WM_INPUT always goes on to the default processing.
bool HandleMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
