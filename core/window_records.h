// window_records.h -- the program-wide records whose types are platform types: window context, present header
#pragma once

#include "platform/winapi.h"
#include "core/engine_state.h"

static_assert(kScreenWidth == kPresentedWidth && kScreenHeight == kPresentedHeight,
              "the framebuffer is the picture the platform layers present");

// The client area the framebuffer is presented in: each pixel a 4 x 4 block.
inline constexpr int32_t kClientWidth = kScreenWidth * kPresentScale;
inline constexpr int32_t kClientHeight = kScreenHeight * kPresentScale;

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
static_assert(sizeof(BITMAPINFO) == 44, "a 40-byte header and one 4-byte colour-table entry");
