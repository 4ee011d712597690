// reference_frame.h -- the plain per-pixel renderer the shipped wall, sprite and HUD passes must match
#pragma once

#include <cstdint>

#include "core/engine_state.h"

// What the drawing stages of a frame produce.
struct ReferenceFrame {
    uint32_t pixels[kScreenWidth * kScreenHeight];
    int32_t depth[kScreenWidth];
    int32_t spriteOrder[kMaxSprites];
    uint32_t distanceSq[kMaxSprites];
};

// Draws walls, sprites and the HUD into frame, step by step as written for the engine, one pixel
// at a time, reading the engine's records (player, grid, textures, sprites, clock, minimap switch)
// and writing none of them. spriteOrder and distanceSq start as the engine's current ones, so
// entries the sprite pass leaves alone compare equal too.
void DrawReferenceFrame(ReferenceFrame& frame);
