// texture_pack.h -- the texture pack "assets\textures\texturepack.bin", its layout and loader
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/texture_bank.h"

// File layout, little-endian, no gaps:
//   0   8            TexturePackHeader
//   8   n * 65536    texels of slots 0 .. n-1 in TextureBank order, n = min(textureCount, 16)
// Anything after the n-th slot is ignored.
struct TexturePackHeader {
    char magic[4];          // "MUTX"
    uint16_t version;       // 1
    uint16_t textureCount;  // 0 is rejected; above 16 counts as 16
};

static_assert(sizeof(TexturePackHeader) == 8);
static_assert(offsetof(TexturePackHeader, textureCount) == 6);

inline constexpr char kTexturePackMagic[4] = {'M', 'U', 'T', 'X'};
inline constexpr uint16_t kTexturePackVersion = 1;
inline constexpr uint32_t kTextureSlotBytes = kTexelsPerSlot * sizeof(uint32_t);
static_assert(kTextureSlotBytes == 65536);

// 1 when all n slots were read. A pack cut short leaves every byte that arrived in the bank.
int32_t LoadTexturePack();
