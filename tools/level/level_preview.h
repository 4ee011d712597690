// level_preview.h -- a level seen from above: walls in their textures' colours, doors, the start
// and its facing, sprites with their textures, unreachable cells marked, coordinates every 4 cells
#pragma once

#include <cstdint>
#include <vector>

#include "tools/level/level_image.h"

inline constexpr int32_t kPreviewCellPixels = 12;
inline constexpr int32_t kPreviewMaxScale = 8;

struct PreviewPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first
};

// Draws `level` with the 16 texture slots `textures` (TextureBank's layout: slot s, row v,
// column u at s * 16384 + v * 128 + u), each picture pixel `scale` (1..8) times in each direction.
// Cell (x, y) of the grid covers kPreviewCellPixels square pixels (before scaling) from
// PreviewCellLeft(x), PreviewCellTop(y).
PreviewPicture DrawLevelPreview(const LevelImage& level, const uint32_t* textures, int32_t scale);

int32_t PreviewCellLeft(int32_t x);
int32_t PreviewCellTop(int32_t y);
