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
inline constexpr uint32_t kMapGridOffset = sizeof(MapFileHeader);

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

// Where a sprite stored in a file of `version` stands, in whole world units: version 1 stores
// Fixed16 positions, which the loader shifts down to whole units; later versions store them whole.
struct SpritePosition {
    int32_t x;
    int32_t y;
};
SpritePosition SpriteWorldPosition(const SpriteRecord& stored, uint16_t version);

// The most the loader ever reads of a level file: header, grid and 32 sprite records.
inline constexpr uint32_t kMapFileMaxReadBytes =
    kMapGridOffset + kMapGridBytes + kMaxSprites * sizeof(SpriteRecord);
static_assert(kMapFileMaxReadBytes == 1830);

// Only the first spriteCount entries are valid.
extern SpriteRecord SpriteList[kMaxSprites];

// Every way a level file can fail, in the order the loader meets them. After a failure the
// built-in level is in place; colours of an accepted header stay.
enum class MapFileFailure : uint8_t {
    kNone,
    kCannotOpen,
    kHeaderCut,
    kWrongMagic,
    kWrongVersion,
    kWrongWidth,
    kWrongHeight,
    kGridCut,
    kStartColumnOutsideGrid,
    kStartRowOutsideGrid,
    kStartInSolidCell,
    kSpritesCut,
};

// Where in the file a failure lies.
enum class MapFailurePlace : uint8_t {
    kNowhere,        // nothing was read
    kField,          // the header field at the row's offset
    kEndOfFile,      // the file ends before what the loader asks for
    kStartCellByte,  // the grid byte of the start cell
};

struct MapFileFailureRow {
    MapFileFailure failure;
    MapFailurePlace place;
    uint32_t fieldOffset;     // for kField
    const char* description;  // what the tools say after "rejected: "
};

// One row per failure, indexed by the failure's value.
inline constexpr MapFileFailureRow kMapFileFailureRows[] = {
    {MapFileFailure::kNone, MapFailurePlace::kNowhere, 0, "no failure"},
    {MapFileFailure::kCannotOpen, MapFailurePlace::kNowhere, 0, "the file cannot be opened"},
    {MapFileFailure::kHeaderCut, MapFailurePlace::kEndOfFile, 0,
     "the file ends inside the 38-byte header"},
    {MapFileFailure::kWrongMagic, MapFailurePlace::kField, offsetof(MapFileHeader, magic),
     "the magic is not \"MRVO\""},
    {MapFileFailure::kWrongVersion, MapFailurePlace::kField, offsetof(MapFileHeader, version),
     "the version is not 1 or 2"},
    {MapFileFailure::kWrongWidth, MapFailurePlace::kField, offsetof(MapFileHeader, width),
     "the width is not 32"},
    {MapFileFailure::kWrongHeight, MapFailurePlace::kField, offsetof(MapFileHeader, height),
     "the height is not 32"},
    {MapFileFailure::kGridCut, MapFailurePlace::kEndOfFile, 0,
     "the file ends inside the 1024-byte grid"},
    {MapFileFailure::kStartColumnOutsideGrid, MapFailurePlace::kField,
     offsetof(MapFileHeader, startCellX), "the start column is outside the 32 x 32 grid"},
    {MapFileFailure::kStartRowOutsideGrid, MapFailurePlace::kField,
     offsetof(MapFileHeader, startCellY), "the start row is outside the 32 x 32 grid"},
    {MapFileFailure::kStartInSolidCell, MapFailurePlace::kStartCellByte, 0,
     "the start cell is a wall or a closed door"},
    {MapFileFailure::kSpritesCut, MapFailurePlace::kEndOfFile, 0,
     "the file ends inside the sprite records"},
};

static_assert(sizeof kMapFileFailureRows / sizeof kMapFileFailureRows[0] ==
              static_cast<size_t>(MapFileFailure::kSpritesCut) + 1);

// What the loader made of a file: the failure, the byte offset where it lies (the field that
// failed, the start cell's grid byte, or the end of the file when it was cut short), and how many
// sprite records it read (0 unless the file was accepted).
struct MapLoadReport {
    MapFileFailure failure;
    uint32_t offset;
    int32_t spriteCount;
};

// Storage the caller owns for what a load reads, stored as in the file: the header, the 1024 grid
// cells, and room for kMaxSprites records (positions in the file's unit).
struct MapLoadTarget {
    MapFileHeader* header;
    uint8_t* grid;
    SpriteRecord* sprites;
};

// The loader's reading steps over a whole file held in memory, into `target` only: no engine
// record changes. For the tools and the fuzzers; what it accepts, the game accepts.
MapLoadReport ReadMapFromBytes(const uint8_t* bytes, size_t size, const MapLoadTarget& target);

// The game's load over bytes in memory: the same steps, records and fallback as LoadMapFile.
MapLoadReport LoadMapFromBytes(const uint8_t* bytes, size_t size);

// 1 when the level came from the file, 0 when the built-in level is in place.
int32_t LoadMapFile();
