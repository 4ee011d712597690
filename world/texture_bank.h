// texture_bank.h -- the 16 texture slots, their column-major copy and the eight generated textures
#pragma once

#include <cstdint>

#include "core/engine_state.h"

inline constexpr int32_t kTexelsPerSlot = kTextureSize * kTextureSize;
inline constexpr int32_t kTextureMask = kTextureSize - 1;
inline constexpr int32_t kTextureSlotMask = kTextureSlots - 1;
// A sprite texel of exactly this value (all 32 bits) is transparent.
inline constexpr uint32_t kColorKey = 0x00FF00FFu;

// Texel of slot s, row v (down the screen), column u is element s * 16384 + v * 128 + u.
extern uint32_t TextureBank[kTextureSlots * kTexelsPerSlot];

// The 16384 texels of slot (index AND 15): wall codes and sprite textures wrap onto the slots.
inline const uint32_t* TextureSlot(uint32_t index) {
    return TextureBank + (index & kTextureSlotMask) * kTexelsPerSlot;
}

// The bank transposed, so that a wall or sprite column walks one texture column through
// consecutive texels: texel of slot s, column u, row v is element s * 16384 + u * 128 + v. It is
// a copy: whoever writes the bank rebuilds it before the next frame.
extern uint32_t TextureColumns[kTextureSlots * kTexelsPerSlot];

// The kTextureSize texels, top to bottom, of column u of slot (index AND 15).
inline const uint32_t* TextureColumn(uint32_t index, uint32_t u) {
    return TextureColumns + (index & kTextureSlotMask) * kTexelsPerSlot + u * kTextureSize;
}

// Copies the whole bank into TextureColumns.
void RebuildTextureColumns();

// Fills slots 1, 2, 3, 4, 5, 7, 8 and 9; the other slots are left alone.
void GenerateTextures();
