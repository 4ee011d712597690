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
using TextureBankTexels = uint32_t[kTextureSlots * kTexelsPerSlot];
extern TextureBankTexels TextureBank;

// The 16384 texels of slot (index AND 15): wall codes and sprite textures wrap onto the slots.
inline const uint32_t* TextureSlot(uint32_t index) {
    return TextureBank + (index & kTextureSlotMask) * kTexelsPerSlot;
}

// The bank transposed, so that a wall or sprite column walks one texture column through
// consecutive texels: column u of slot s is kColumnTexels texels from element
// (s * 128 + u) * kColumnTexels on, rows 0 to 127 and then row 0 once more. A slice or sprite
// walked down from its top reaches row 128 at most, in its last row, where the row index wraps
// to 0 (AND 127): the repeated row serves it without the mask. It is a copy: whoever writes the
// bank rebuilds it before the next frame.
inline constexpr int32_t kColumnTexels = kTextureSize + 1;
extern uint32_t TextureColumns[kTextureSlots * kTextureSize * kColumnTexels];

// Column u (0..127) of slot (index AND 15), top to bottom, row 0 repeated after row 127.
inline const uint32_t* TextureColumn(uint32_t index, uint32_t u) {
    return TextureColumns + ((index & kTextureSlotMask) * kTextureSize + u) * kColumnTexels;
}

// Copies the whole bank into TextureColumns.
void RebuildTextureColumns();

// Fills slots 1, 2, 3, 4, 5, 7, 8 and 9 of TextureBank; the other slots are left alone.
void GenerateTextures();

// The same eight textures into a bank the caller owns.
void GenerateTexturesInto(TextureBankTexels& bank);
