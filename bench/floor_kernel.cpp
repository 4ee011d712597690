// floor_kernel.cpp -- the least work any wall pass can do for a scene: the limit it is measured against
#include "bench/floor_kernel.h"

#include <algorithm>

#include "render/shading.h"
#include "world/texture_bank.h"

namespace {

constexpr int32_t kCeilingPixels = kScreenWidth * kHorizonRow;
constexpr int32_t kScreenPixels = kScreenWidth * kScreenHeight;

}  // namespace

void MeasureSceneSpans(SceneSpans& spans) {
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        const uint32_t height = static_cast<uint32_t>(kWallScale) / static_cast<uint32_t>(DepthBuffer[col]);
        const int32_t half = static_cast<int32_t>(height >> 1);
        spans.columns[col] = {std::max(kHorizonRow - half, 0), std::min(kHorizonRow + half, kScreenHeight - 1)};
    }
}

void DrawFloorKernel(const SceneSpans& spans) {
    std::fill(Framebuffer, Framebuffer + kCeilingPixels, SceneColors.ceilingColor);
    std::fill(Framebuffer + kCeilingPixels, Framebuffer + kScreenPixels, SceneColors.floorColor);
    for (int32_t col = 0; col < kScreenWidth; ++col) {
        const ColumnSpan span = spans.columns[col];
        // 128 consecutive texels stand for one texture column, the cheapest walk there is.
        const uint32_t* texels = TextureBank + kTexelsPerSlot + (col & kTextureMask) * kTextureSize;
        const uint32_t texStep = kTexStepNumerator / static_cast<uint32_t>(span.bottom - span.top + 1);
        uint32_t texPos = 0;
        uint32_t* pixel = Framebuffer + span.top * kScreenWidth + col;
        for (int32_t r = span.top; r <= span.bottom; ++r) {
            *pixel = texels[(texPos >> 16) & kTextureMask];
            pixel += kScreenWidth;
            texPos += texStep;
        }
    }
}
