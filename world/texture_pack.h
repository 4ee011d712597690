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
static_assert(offsetof(TexturePackHeader, version) == 4);
static_assert(offsetof(TexturePackHeader, textureCount) == 6);

inline constexpr char kTexturePackMagic[4] = {'M', 'U', 'T', 'X'};
inline constexpr uint16_t kTexturePackVersion = 1;
inline constexpr uint32_t kTextureSlotBytes = kTexelsPerSlot * sizeof(uint32_t);
static_assert(kTextureSlotBytes == 65536);
inline constexpr uint32_t kTexturePackHeaderBytes = sizeof(TexturePackHeader);

// What the loader did with a pack, in the order of its steps. Only kLoaded reports success.
enum class TexturePackOutcome : uint8_t {
    kLoaded,         // all slots read
    kCannotOpen,     // no such file, or it cannot be opened
    kShortHeader,    // the file ends inside the 8 header bytes
    kWrongMagic,     // the first 4 bytes are not "MUTX"
    kWrongVersion,   // version is not 1
    kNoSlots,        // textureCount is 0
    kCutShort,       // the texels end before the last slot; the bytes that came are in the bank
};

// The whole story of one load, for the tools; the game only looks at the outcome. The header
// fields are valid once the loader got past them; texelBytesRead counts the bytes that reached
// the bank, so a pack cut short ends in slot texelBytesRead / 65536, at that slot's byte
// texelBytesRead % 65536.
struct TexturePackReport {
    TexturePackOutcome outcome;
    uint32_t headerBytesRead;  // 0..8
    TexturePackHeader header;
    uint32_t slotsInPack;      // min(textureCount, 16)
    uint32_t texelBytesRead;
};

// Loads the pack at `path` over the first slots of the bank: silent, nothing allocated.
TexturePackReport LoadTexturePackFrom(const char* path);

// 1 when all n slots were read. A pack cut short leaves every byte that arrived in the bank.
int32_t LoadTexturePack();
