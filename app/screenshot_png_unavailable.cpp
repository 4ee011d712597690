// screenshot_png_unavailable.cpp -- the PNG encoder of a build that takes no screenshots
#include "app/screenshot_png.h"

// A browser page keeps F11 and F12 for itself, so no screenshot is ever requested there; without
// an encoder the page carries no encoding arena.
const uint8_t* EncodeScreenshotPng(const uint32_t* pixels, size_t& size) {
    static_cast<void>(pixels);
    size = 0;
    return nullptr;
}

size_t ScreenshotPngPeakBytes() {
    return 0;
}
