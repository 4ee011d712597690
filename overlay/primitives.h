// primitives.h -- clipped pixel, filled box and box outline on the framebuffer
#pragma once

#include <cstdint>

// Every operation takes any signed coordinates and sizes and writes only the pixels inside the
// 320 x 240 picture, so callers never clip.
void PlotPixel(int32_t x, int32_t y, uint32_t color);
void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);
void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);

// PlotPixel for coordinates formed in 64 bits (a box edge, a glyph pixel near the int32 limits),
// so that callers never overflow on the way to the clip test.
void PlotPixelWide(int64_t x, int64_t y, uint32_t color);
