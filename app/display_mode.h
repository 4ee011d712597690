// display_mode.h -- the window or borderless fullscreen, and how the framebuffer is presented in it
#pragma once

#include <cstdint>

#include "platform/winapi.h"
#include "app/shell_records.h"

// Where the picture goes in an area of `width` x `height`: the largest whole multiple of the
// framebuffer's size that fits (at least 1), centred.
struct PictureFit {
    int32_t scale;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
PictureFit FitPicture(int32_t width, int32_t height);
// The same in a client area, whose top-left part shows when it is smaller than the framebuffer.
PictureFit FitPictureInClient(const RECT& client);

// F11 and Alt+Enter: from the window to borderless fullscreen on its monitor, or back to the
// window where it was.
void ToggleFullscreen();

// The frame's presentation: the fitted picture in the middle of the window's client area (at
// exactly 1280 x 960: 4 x 4 blocks filling it) or of the screen while fullscreen, black around it.
void PresentFramebuffer();
