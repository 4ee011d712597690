// quick_save.h -- the quick save's layout: the whole state of a game in play, taken and put back
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"

// The file "quick-save.dat" in the data folder, little-endian, no gaps:
//   0     4     magic            "MRVQ"
//   4     2     format           1
//   6     2     reserved         0
//   8     16    program          the program's version ("1.2.0"), zero-padded
//   24    4     levelCrc         CRC-32 of the bytes of the level in play
//   28    28    the game's run   levelNumber, firstLevel, totalFrames, totalItemsTaken,
//                                totalItems, chainCrc, and the level's frames: 4 bytes each
//   56    12    the pose         x, y (signed world units), angle (0..511)
//   68    1     keysHeld         key bits, 0..3
//   69    3     reserved         0
//   72    32    taken            per sprite record, 1 once taken; 0 for scenery
//   104   128   openDoors        bit (cell AND 7) of byte (cell >> 3) set for an open door,
//                                cell = x + y * 32
//   232   1024  cellMarks        the level's cell marks: a lock unlocked in play is gone
//   1256  4     crc              CRC-32 of the 1256 bytes before it
inline constexpr char kQuickSaveFile[] = "quick-save.dat";
inline constexpr char kQuickSaveMagic[4] = {'M', 'R', 'V', 'Q'};
inline constexpr uint16_t kQuickSaveFormat = 1;
inline constexpr size_t kProgramVersionBytes = 16;

#pragma pack(push, 1)
struct QuickSaveFile {
    char magic[4];
    uint16_t format;
    uint16_t reserved;
    char program[kProgramVersionBytes];
    uint32_t levelCrc;
    int32_t levelNumber;
    int32_t firstLevel;
    uint32_t totalFrames;
    int32_t totalItemsTaken;
    int32_t totalItems;
    uint32_t chainCrc;
    uint32_t frames;
    int32_t x;
    int32_t y;
    int32_t angle;
    uint8_t keysHeld;
    uint8_t reservedPose[3];
    uint8_t taken[kMaxSprites];
    uint8_t openDoors[kMapSize * kMapSize / 8];
    uint8_t cellMarks[kMapSize * kMapSize];
    uint32_t crc;
};
#pragma pack(pop)

static_assert(sizeof(QuickSaveFile) == 1260);
static_assert(offsetof(QuickSaveFile, program) == 8);
static_assert(offsetof(QuickSaveFile, levelCrc) == 24);
static_assert(offsetof(QuickSaveFile, levelNumber) == 28);
static_assert(offsetof(QuickSaveFile, frames) == 52);
static_assert(offsetof(QuickSaveFile, x) == 56);
static_assert(offsetof(QuickSaveFile, keysHeld) == 68);
static_assert(offsetof(QuickSaveFile, taken) == 72);
static_assert(offsetof(QuickSaveFile, openDoors) == 104);
static_assert(offsetof(QuickSaveFile, cellMarks) == 232);
static_assert(offsetof(QuickSaveFile, crc) == 1256);

// What became of a save or a load.
enum class QuickSaveOutcome : uint8_t {
    kDone,
    kNoDataFolder,   // no data folder is known, or it cannot be written
    kNotPlaying,     // the tally shows: there is no level in play to save
    kMissing,        // no quick save to load
    kDamaged,        // cut short, changed, or holding a state no level of this one can be in
    kOtherVersion,   // made by another version of the program
    kOtherLevel,     // made in another level than the one in play
    kDemoRunning,    // a load would leave the demo's frames behind
};

// The game's state as a quick save, its CRC filled in.
void CaptureQuickSave(QuickSaveFile& save);

// The file's bytes as a quick save: kDone, kDamaged (a size other than the file's, another
// magic or format, a CRC that does not match) or kOtherVersion.
QuickSaveOutcome ReadQuickSave(const uint8_t* bytes, size_t size, QuickSaveFile& save);

// Puts the state of `save` in place when it was made in the level in play: the pose, doors,
// locks, items and keys taken, the times; never part of it. Refused (nothing changes) for another
// level, and as damaged when it holds what the level could not: an open door where the level has
// no door, a changed exit, a taken sprite that is no item, a pose in a wall.
QuickSaveOutcome RestoreQuickSave(const QuickSaveFile& save);
