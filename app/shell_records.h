// shell_records.h -- the records of the shell whose types are platform types
#pragma once

#include "app/winapi.h"

struct WindowContextRecord {
    HWND windowHandle;
    HDC deviceContext;
    HINSTANCE moduleHandle;
};

// Null until start-up sets each field, then fixed.
inline constexpr WindowContextRecord kInitialWindowContext{nullptr, nullptr, nullptr};
extern WindowContextRecord WindowContext;

// Describes the Framebuffer to the platform: 320 x 240, top row first, 32 bits, no colour table.
extern const BITMAPINFO PresentInfo;
