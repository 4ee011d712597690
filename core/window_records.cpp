// window_records.cpp -- the single instances of the window context and the presentation header
#include "core/window_records.h"

#include "core/engine_state.h"

WindowContextRecord WindowContext = kInitialWindowContext;

const BITMAPINFO PresentInfo = {
    {sizeof(BITMAPINFOHEADER), kScreenWidth, -kScreenHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0},
    {{0, 0, 0, 0}},
};
