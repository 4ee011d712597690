// map_file.h -- the level file "assets\map.dat", its layout, the sprite records and the loader
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"

// File layout, little-endian, no gaps:
//   0       38        MapFileHeader
//   38      1024      grid bytes, cell (x, y) at 38 + x + y * 32
//   1062    n * 24    n = min(spriteCount, 32) SpriteRecords
//   (version 3 only) 1124 bytes of MapGoalsSection right after the last record
//   (version 3, when the bytes after the goals begin with "SNDS") 196 bytes of MapSoundsSection
// Anything after the last part the loader asks for is ignored.
#pragma pack(push, 1)
struct MapFileHeader {
    char magic[4];        // "MRVO"
    uint16_t version;     // 1: sprite positions in Fixed16 world units; 2: whole world units;
                          // 3: whole world units and the goals section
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
inline constexpr uint16_t kMapFileVersionGoals = 3;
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

// What a level asks of the player, in a version 3 file; the same bytes in memory. Offsets from
// the start of the section:
//   0     32    name         printable ASCII, zero-padded, at least one zero byte
//   32    32    next         the level that follows, a file in the same assets folder: letters,
//                            digits, '-', '_' and '.', not starting with '.', zero-padded; all
//                            zero when the game ends after this level
//   64    2     parSeconds   0: no par time
//   66    2     reserved     never read
//   68    32    spriteKinds  SpriteKind of sprite record i; only the first n are read
//   100   1024  cellMarks    CellMark of cell (x, y) at 100 + x + y * 32
inline constexpr int32_t kLevelNameBytes = 32;
inline constexpr int32_t kNextFileBytes = 32;

struct MapGoalsSection {
    char name[kLevelNameBytes];
    char next[kNextFileBytes];
    uint16_t parSeconds;
    uint16_t reserved;
    uint8_t spriteKinds[kMaxSprites];
    uint8_t cellMarks[kMapSize * kMapSize];
};

static_assert(sizeof(MapGoalsSection) == 1124);
static_assert(offsetof(MapGoalsSection, next) == 32);
static_assert(offsetof(MapGoalsSection, parSeconds) == 64);
static_assert(offsetof(MapGoalsSection, spriteKinds) == 68);
static_assert(offsetof(MapGoalsSection, cellMarks) == 100);

// What a sprite is to the player. A key is an item that also unlocks the doors of its colour.
enum SpriteKind : uint8_t {
    kSpriteScenery = 0,
    kSpriteItem = 1,
    kSpriteGoldKey = 2,
    kSpriteSilverKey = 3,
};

// What a cell is besides its code: an exit (floor cells only) or a lock (door cells only).
enum CellMark : uint8_t {
    kMarkNone = 0,
    kMarkExit = 1,
    kMarkGoldLock = 2,
    kMarkSilverLock = 3,
};

// What a level's name and its next file may hold, character by character (`at` counts from 0): a
// name printable ASCII, a next file a plain name that stays in the assets folder.
bool IsLevelNameCharacter(char c);
bool IsNextFileCharacter(char c, size_t at);

// A level's own sounds, in a version 3 file after the goals section; the same bytes in memory:
//   0     4     magic   "SNDS"
//   4     192   slots   16 recipes of 12 bytes: slot i is the game's sound event i (in the order
//                       of sound/sound_bank.h), slot 15 the music loop
// A recipe is the synthesiser's six numbers, each 16 bits: wave (0 sine, 1 square, 2 triangle,
// 3 noise), start and end pitch in Hz (1..20000), length in ms (1..1000), attack in ms (up to
// the length) and volume (0..100). A slot of all zero keeps the game's own sound.
struct LevelSoundRecipe {
    uint16_t wave;
    uint16_t startHz;
    uint16_t endHz;
    uint16_t lengthMs;
    uint16_t attackMs;
    uint16_t volume;
};

inline constexpr int32_t kLevelSoundSlots = 16;
inline constexpr int32_t kLevelMusicSlot = 15;
inline constexpr char kMapSoundsMagic[4] = {'S', 'N', 'D', 'S'};
inline constexpr uint16_t kLevelSoundWaves = 4;
inline constexpr uint16_t kLevelSoundMaxHz = 20000;
inline constexpr uint16_t kLevelSoundMaxMs = 1000;
inline constexpr uint16_t kLevelSoundMaxVolume = 100;

struct MapSoundsSection {
    char magic[4];
    LevelSoundRecipe slots[kLevelSoundSlots];
};

static_assert(sizeof(LevelSoundRecipe) == 12);
static_assert(sizeof(MapSoundsSection) == 196);
static_assert(offsetof(MapSoundsSection, slots) == 4);

// Whether a slot sets a sound (it is not all zero).
bool IsLevelSoundSet(const LevelSoundRecipe& recipe);
// The byte offset within the recipe of its first number out of range, or sizeof the recipe when
// it keeps the rules (an all-zero recipe does).
size_t FirstBadSoundField(const LevelSoundRecipe& recipe);

inline constexpr uint8_t kLastSpriteKind = kSpriteSilverKey;
inline constexpr uint8_t kLastCellMark = kMarkSilverLock;

// The most the loader ever reads of a level file: header, grid, 32 sprite records, the goals and
// the sounds.
inline constexpr uint32_t kMapFileMaxReadBytes = kMapGridOffset + kMapGridBytes +
                                                 kMaxSprites * sizeof(SpriteRecord) +
                                                 sizeof(MapGoalsSection) + sizeof(MapSoundsSection);
static_assert(kMapFileMaxReadBytes == 3150);

// Only the first spriteCount entries are valid.
extern SpriteRecord SpriteList[kMaxSprites];

// The sounds section of the level in play; all zero without one.
extern MapSoundsSection LevelSounds;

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
    kGoalsCut,
    kNameNotText,
    kNextNotFileName,
    kUnknownSpriteKind,
    kUnknownCellMark,
    kExitOffFloor,
    kLockOffDoor,
    kSoundsCut,
    kBadSoundRecipe,
};

// Where in the file a failure lies.
enum class MapFailurePlace : uint8_t {
    kNowhere,        // nothing was read
    kField,          // the header field at the row's offset
    kEndOfFile,      // the file ends before what the loader asks for
    kStartCellByte,  // the grid byte of the start cell
    kGoalsByte,      // a byte of the goals section
    kSoundsField,    // a 16-bit number of the sounds section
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
     "the version is not 1, 2 or 3"},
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
    {MapFileFailure::kGoalsCut, MapFailurePlace::kEndOfFile, 0,
     "the file ends inside the 1124-byte goals section"},
    {MapFileFailure::kNameNotText, MapFailurePlace::kGoalsByte, 0,
     "the level name is not printable text ending in a zero byte"},
    {MapFileFailure::kNextNotFileName, MapFailurePlace::kGoalsByte, 0,
     "the next level is not a plain file name ending in a zero byte"},
    {MapFileFailure::kUnknownSpriteKind, MapFailurePlace::kGoalsByte, 0,
     "a sprite's kind is not 0 to 3"},
    {MapFileFailure::kUnknownCellMark, MapFailurePlace::kGoalsByte, 0,
     "a cell's mark is not 0 to 3"},
    {MapFileFailure::kExitOffFloor, MapFailurePlace::kGoalsByte, 0,
     "an exit is on a cell that is not floor"},
    {MapFileFailure::kLockOffDoor, MapFailurePlace::kGoalsByte, 0,
     "a lock is on a cell that is not a door"},
    {MapFileFailure::kSoundsCut, MapFailurePlace::kEndOfFile, 0,
     "the file ends inside the 196-byte sounds section"},
    {MapFileFailure::kBadSoundRecipe, MapFailurePlace::kSoundsField, 0,
     "a sound's number is out of range (wave 0-3, pitch 1-20000 Hz, length 1-1000 ms, attack up "
     "to the length, volume 0-100)"},
};

static_assert(sizeof kMapFileFailureRows / sizeof kMapFileFailureRows[0] ==
              static_cast<size_t>(MapFileFailure::kBadSoundRecipe) + 1);

// What the loader made of a file: the failure, the byte offset where it lies (the field that
// failed, the start cell's grid byte, or the end of the file when it was cut short), and how many
// sprite records it read (0 unless the file was accepted).
struct MapLoadReport {
    MapFileFailure failure;
    uint32_t offset;
    int32_t spriteCount;
};

// Storage the caller owns for what a load reads, stored as in the file: the header, the 1024 grid
// cells, room for kMaxSprites records (positions in the file's unit), and the goals section, which
// is all zero for a version 1 or 2 file, and the sounds section, all zero without one. Without
// `goals` or `sounds` the section is read and tested all the same, into storage of the loader's.
struct MapLoadTarget {
    MapFileHeader* header;
    uint8_t* grid;
    SpriteRecord* sprites;
    MapGoalsSection* goals = nullptr;
    MapSoundsSection* sounds = nullptr;
};

// The loader's reading steps over a whole file held in memory, into `target` only: no engine
// record changes. For the tools and the fuzzers; what it accepts, the game accepts.
MapLoadReport ReadMapFromBytes(const uint8_t* bytes, size_t size, const MapLoadTarget& target);

// The game's load over bytes in memory: the same steps, records and fallback as LoadMapFile.
MapLoadReport LoadMapFromBytes(const uint8_t* bytes, size_t size);

// 1 when the level came from the file, 0 when the built-in level is in place.
int32_t LoadMapFile();
