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
    kLoaded,        // all slots read
    kCannotOpen,    // no such file, or it cannot be opened
    kShortHeader,   // the file ends inside the header
    kWrongMagic,    // the first 4 bytes are not "MUTX"
    kWrongVersion,  // version is not 1
    kNoSlots,       // textureCount is 0
    kCutShort,      // the texels end before the last slot; the bytes that came are in the slots
};

// Where in the file an outcome lies.
enum class TexturePackPlace : uint8_t {
    kNowhere,    // nothing to point at: the pack loaded, or nothing was read
    kField,      // the header field at the row's offset
    kEndOfFile,  // the file ends before what the loader asks for
};

struct TexturePackOutcomeRow {
    TexturePackOutcome outcome;
    TexturePackPlace place;
    uint32_t fieldOffset;     // for kField
    const char* description;  // what the tools say about a pack the game does not take
};

// One row per outcome, indexed by the outcome's value.
inline constexpr TexturePackOutcomeRow kTexturePackOutcomeRows[] = {
    {TexturePackOutcome::kLoaded, TexturePackPlace::kNowhere, 0, "the pack loads"},
    {TexturePackOutcome::kCannotOpen, TexturePackPlace::kNowhere, 0, "the file cannot be opened"},
    {TexturePackOutcome::kShortHeader, TexturePackPlace::kEndOfFile, 0,
     "the file ends inside the 8-byte header"},
    {TexturePackOutcome::kWrongMagic, TexturePackPlace::kField, offsetof(TexturePackHeader, magic),
     "the magic is not \"MUTX\""},
    {TexturePackOutcome::kWrongVersion, TexturePackPlace::kField,
     offsetof(TexturePackHeader, version), "the version is not 1"},
    {TexturePackOutcome::kNoSlots, TexturePackPlace::kField,
     offsetof(TexturePackHeader, textureCount), "the header announces no texture slots"},
    {TexturePackOutcome::kCutShort, TexturePackPlace::kEndOfFile, 0,
     "the file ends before the last slot it announces"},
};

static_assert(sizeof kTexturePackOutcomeRows / sizeof kTexturePackOutcomeRows[0] ==
              static_cast<size_t>(TexturePackOutcome::kCutShort) + 1);

// The whole story of one load, for the tools; the game only looks at the outcome. `offset` is
// where the outcome lies (the field that failed, or the end of the file when it was cut short).
// The header fields are valid once the loader got past them; texelBytesRead counts the bytes
// that reached the slots, so a pack cut short ends in slot texelBytesRead / 65536, at that
// slot's byte texelBytesRead % 65536.
struct TexturePackReport {
    TexturePackOutcome outcome;
    uint32_t offset;
    uint32_t headerBytesRead;  // 0..8
    TexturePackHeader header;
    uint32_t slotsInPack;      // min(textureCount, 16)
    uint32_t texelBytesRead;
    uint32_t crc;  // CRC-32 of every byte read, header and texels
};

// The loader's reading steps over a whole pack held in memory, over the first slots of `slots`
// only: no engine record changes. For the tools and the fuzzers; what it takes, the game takes.
TexturePackReport ReadTexturePackFromBytes(const uint8_t* bytes, size_t size,
                                           TextureBankTexels& slots);

// Loads "assets\textures\texturepack.bin" over the first slots of `slots`, as LoadTexturePack
// does, and tells the whole story.
TexturePackReport LoadTexturePackInto(TextureBankTexels& slots);

// Loads "assets\textures\texturepack.bin" over the first slots of TextureBank: silent, nothing
// allocated. 1 when all n slots were read; a pack cut short leaves every byte that arrived.
int32_t LoadTexturePack();

// Notes in AssetIdentity the pack of `report` as the one in play: the bytes it read when any of
// them reached the slots (the pack loaded or was cut short), the built-in textures otherwise.
void NoteTexturePackIdentity(const TexturePackReport& report);
