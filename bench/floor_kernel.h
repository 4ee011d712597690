// floor_kernel.h -- the least work any wall pass can do for a scene: the limit it is measured against
#pragma once

#include <cstdint>

#include "core/engine_state.h"

// The rows a scene's wall slice covers in one column, both included.
struct ColumnSpan {
    int32_t top;
    int32_t bottom;
};

struct SceneSpans {
    ColumnSpan columns[kScreenWidth];
};

// The spans of the slices of the last frame drawn, from its DepthBuffer.
void MeasureSceneSpans(SceneSpans& spans);

// Fills the background, then for each column reads and stores one texel per row of its span,
// walking one texture column with the wall pass's fixed-point step and no shading at all.
void DrawFloorKernel(const SceneSpans& spans);
