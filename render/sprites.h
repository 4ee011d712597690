// sprites.h -- the sprite pass: distance-sorted, depth-tested billboards over the wall picture
#pragma once

#include <cstdint>

#include "core/engine_state.h"

// Indices into SpriteList, farthest first; the first spriteCount entries are rewritten every frame.
extern int32_t SpriteOrder[kMaxSprites];

// Draws the first spriteCount sprites against the DepthBuffer of the current frame.
void RenderSprites();
