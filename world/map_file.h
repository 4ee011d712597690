// map_file.h -- the level file "assets\map.dat", its layout, the sprite records and the loader
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"

// File layout, little-endian, no gaps:
//   0       38        MapFileHeader
//   38      1024      grid bytes, cell (x, y) at 38 + x + y * 32
//   1062    n * 24    n = min(spriteCount, 32) SpriteRecords
// Anything after the last record the loader asks for is ignored.
#pragma pack(push, 1)
struct MapFileHeader {
    char magic[4];        // "MRVO"
    uint16_t version;     // 1: sprite positions in Fixed16 world units; 2: whole world units
    uint16_t width;       // 32
    uint16_t height;      // 32
    uint16_t startCellX;  // not range-tested
    uint16_t startCellY;
    uint16_t startAngle;  // low 9 bits used
    uint16_t spriteCount; // values above 32 count as 32
    uint32_t ceilingColor;  // 0 keeps the current colour
    uint32_t floorColor;    // 0 keeps the current colour
    uint8_t reserved[12];
};
#pragma pack(pop)

static_assert(sizeof(MapFileHeader) == 38);
static_assert(offsetof(MapFileHeader, spriteCount) == 16);
static_assert(offsetof(MapFileHeader, ceilingColor) == 18);
static_assert(offsetof(MapFileHeader, reserved) == 26);

inline constexpr char kMapFileMagic[4] = {'M', 'R', 'V', 'O'};
inline constexpr uint16_t kMapFileVersionFixed = 1;
inline constexpr uint16_t kMapFileVersionWhole = 2;
inline constexpr uint32_t kMapGridBytes = kMapSize * kMapSize;

// The same 24 bytes in the file and in memory. In memory x and y are whole world units.
struct SpriteRecord {
    int32_t x;
    int32_t y;
    uint32_t texture;     // slot = texture AND 15
    int32_t scale;        // Fixed16 size factor; 0 means 1.0
    uint32_t distanceSq;  // recomputed every frame by the sprite pass
    uint32_t reserved;
};

static_assert(sizeof(SpriteRecord) == 24);

// Only the first spriteCount entries are valid.
extern SpriteRecord SpriteList[kMaxSprites];

// 1 when the level came from the file, 0 when the built-in level is in place.
int32_t LoadMapFile();
