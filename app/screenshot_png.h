// screenshot_png.h -- the framebuffer as PNG bytes, encoded in static storage only
#pragma once

#include <cstddef>
#include <cstdint>

// Encodes the 320 x 240 framebuffer-format `pixels` as an 8-bit RGB PNG (bits 24-31 dropped).
// The bytes stay valid until the next call; null (and `size` 0) if they did not fit.
const uint8_t* EncodeScreenshotPng(const uint32_t* pixels, size_t& size);

// The most storage one encoding has used so far, for the tests that size it.
size_t ScreenshotPngPeakBytes();
