// primitives.cpp -- clipped pixel, filled box and box outline on the framebuffer
#include "overlay/primitives.h"

#include <algorithm>

#include "core/engine_state.h"

void PlotPixel(int32_t x, int32_t y, uint32_t color) {
    PlotPixelWide(x, y, color);
}

void PlotPixelWide(int64_t x, int64_t y, uint32_t color) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) {
        return;
    }
    Framebuffer[y * kScreenWidth + x] = color;
}

void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, kScreenWidth);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, kScreenHeight);
    for (int64_t r = top; r < bottom; ++r) {
        uint32_t* row = &Framebuffer[r * kScreenWidth];
        for (int64_t c = left; c < right; ++c) {
            row[c] = color;
        }
    }
}

void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    // Edges are formed in 64 bits: x + width and its kin cannot overflow for any arguments.
    const int64_t right = int64_t{x} + width - 1;
    const int64_t bottom = int64_t{y} + height - 1;
    // Columns and rows off the picture plot nothing, so the walks start and stop at its edges.
    const int64_t firstColumn = std::max<int64_t>(x, 0);
    const int64_t lastColumn = std::min<int64_t>(right, kScreenWidth - 1);
    for (int64_t c = firstColumn; c <= lastColumn; ++c) {
        PlotPixelWide(c, y, color);
        PlotPixelWide(c, bottom, color);
    }
    const int64_t firstRow = std::max<int64_t>(y, 0);
    const int64_t lastRow = std::min<int64_t>(bottom, kScreenHeight - 1);
    for (int64_t r = firstRow; r <= lastRow; ++r) {
        PlotPixelWide(x, r, color);
        PlotPixelWide(right, r, color);
    }
}
