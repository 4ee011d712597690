// shading.h -- the colour helpers and projection constants shared by the wall and sprite passes
#pragma once

#include <cstdint>

#include "core/engine_state.h"
#include "core/fixed_math.h"

// Walls and sprites are centred on this row; it is also the first row of the floor colour.
inline constexpr int32_t kHorizonRow = 120;
// Angle units covered by the 320 columns: rays run from angle - 48 to angle + 47.
inline constexpr int32_t kFieldOfView = 96;
// Pixels from the eye to the screen: 160 / tan(33.75 degrees), rounded down.
inline constexpr int32_t kProjectionDistance = 239;
// A wall slice at distance d is kWallScale / d rows high: a cell's height seen from the
// projection distance.
inline constexpr int32_t kWallScale = kProjectionDistance * kCellSize;
static_assert(kWallScale == 15296);
// From kFogNear on every colour is halved; from kFogFar on it is kFogColor.
inline constexpr int32_t kFogNear = 350;
inline constexpr int32_t kFogFar = 700;
inline constexpr uint32_t kFogColor = 0x00111111u;
// HalveColor keeps the upper seven bits of each channel before the shift, so no bit crosses
// into the channel below; the top byte is dropped.
inline constexpr uint32_t kHalvingMask = 0x00FEFEFEu;
// kTextureSize in Fixed16: texture rows (or columns) per screen pixel is this over the
// height of a wall slice or the size of a sprite.
inline constexpr uint32_t kTexStepNumerator = static_cast<uint32_t>(kTextureSize) << kFixedShift;
// Sprites at this depth or nearer are not drawn (behind, beside or too close).
inline constexpr int32_t kSpriteNearLimit = 8;

// Each channel halved, rounding down; the top byte becomes 0.
constexpr uint32_t HalveColor(uint32_t color) {
    return (color & kHalvingMask) >> 1;
}
