// quick_save.cpp -- takes the game's state into a quick save, reads one, and puts its state back
#include "app/quick_save.h"

#include <cstring>

#include "core/crc32.h"
#include "version.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"

namespace {

// Moves the state of a game between the engine's global records and one QuickSaveFile. Capturing
// fills the record and seals it with a CRC; reading checks the bytes on their own; restoring
// checks them against the level in play and only then writes to the globals. A save from disk must
// pass ReadQuickSave before RestoreQuickSave, which does not look at the magic, format, CRC or
// version. Grid, marks and door bits share one cell index, x + y * kMapSize.
constexpr size_t kCellCount = kMapSize * kMapSize;
constexpr uint8_t kAllKeyBits = kGoldKeyBit | kSilverKeyBit;

// A level that did not come from a file goes by 0, whatever levelCrc holds; saving and restoring
// both use this rule, so they agree.
uint32_t LevelInPlayCrc() {
    return AssetIdentity.levelFromFile != 0 ? AssetIdentity.levelCrc : 0;
}

// Covers everything before the crc field, reserved bytes included, so any field changed afterwards
// makes the save read as damaged.
uint32_t CrcOfSave(const QuickSaveFile& save) {
    return UpdateCrc32(0, &save, offsetof(QuickSaveFile, crc));
}

// The program's version as the save names it: zero-padded, at least one zero byte.
void ProgramField(char (&field)[kProgramVersionBytes]) {
    std::memset(field, 0, sizeof field);
    const size_t length = std::strlen(kMurvoVersion);
    // A version too long for the field is cut to 15 characters. The memset before it gives the
    // unused bytes a fixed value, which the whole-field comparison in ReadQuickSave depends on.
    std::memcpy(field, kMurvoVersion, length < sizeof field ? length : sizeof field - 1);
}

bool IsDoor(uint8_t code) {
    return code == kCellDoorClosed || code == kCellDoorOpen;
}

bool IsOpenDoorBit(const QuickSaveFile& save, size_t cell) {
    // Eight cells to a byte, lowest bit first: cell 37 is bit 5 of byte 4.
    return (save.openDoors[cell >> 3] & (1u << (cell & 7))) != 0;
}

bool IsLockOrNone(uint8_t mark) {
    return mark == kMarkNone || mark == kMarkGoldLock || mark == kMarkSilverLock;
}

// Whether the level in play could be in the saved state: doors only where it has doors, its
// exits as they are, locks only on its doors, items taken only where it has items, the pose in
// an open cell once the saved doors are in place.
bool FitsLevelInPlay(const QuickSaveFile& save) {
    for (size_t cell = 0; cell < kCellCount; ++cell) {
        const bool door = IsDoor(MapGrid[cell]);
        if (IsOpenDoorBit(save, cell) && !door) {
            return false;
        }
        const uint8_t saved = save.cellMarks[cell];
        const uint8_t now = LevelGoals.cellMarks[cell];
        // Marks may differ only on a door, and only between no mark and a lock. This works in both
        // directions: a lock opened before the save may still be shut now, and one opened since
        // the save may be shut in it.
        if (saved != now && !(door && IsLockOrNone(saved) && IsLockOrNone(now))) {
            return false;
        }
    }
    for (int32_t i = 0; i < kMaxSprites; ++i) {
        const bool item = i < spriteCount && SpriteKindOf(i) != kSpriteScenery;
        // Values above 1 are refused because RestoreQuickSave adds these bytes up as the item
        // count. Entries from spriteCount on must be 0.
        if (save.taken[i] > 1 || (save.taken[i] == 1 && !item)) {
            return false;
        }
    }
    const int32_t cellX = save.x >> kCellShift;
    const int32_t cellY = save.y >> kCellShift;
    // Must come before poseCell is used, since a damaged pose could otherwise index outside the
    // grid.
    if (!IsInsideGrid(cellX, cellY)) {
        return false;
    }
    const size_t poseCell = static_cast<size_t>(cellX + cellY * kMapSize);
    // A door cell is judged by its saved bit and not by the grid, which still holds the doors as
    // they are now.
    const bool poseOpen = IsDoor(MapGrid[poseCell]) ? IsOpenDoorBit(save, poseCell)
                                                    : IsSolidCell(MapGrid[poseCell]) == 0;
    return poseOpen && save.angle >= 0 && save.angle <= kAngleMask &&
           (save.keysHeld & ~kAllKeyBits) == 0 && save.levelNumber >= 1 && save.firstLevel >= 1 &&
           save.firstLevel <= save.levelNumber && save.totalItemsTaken >= 0 &&
           save.totalItemsTaken <= save.totalItems;
}

}  // namespace

void CaptureQuickSave(QuickSaveFile& save) {
    // Zeroes the reserved bytes, so that equal states give equal files, and the door bits, which
    // the loop below only ever sets.
    std::memset(&save, 0, sizeof save);
    std::memcpy(save.magic, kQuickSaveMagic, sizeof save.magic);
    save.format = kQuickSaveFormat;
    ProgramField(save.program);
    save.levelCrc = LevelInPlayCrc();
    save.levelNumber = GameRun.levelNumber;
    save.firstLevel = GameRun.firstLevel;
    save.totalFrames = GameRun.totalFrames;
    save.totalItemsTaken = GameRun.totalItemsTaken;
    save.totalItems = GameRun.totalItems;
    save.chainCrc = GameRun.chainCrc;
    save.frames = LevelProgress.frames;
    save.x = PlayerState.x;
    save.y = PlayerState.y;
    save.angle = PlayerState.angle;
    save.keysHeld = LevelProgress.keysHeld;
    std::memcpy(save.taken, LevelProgress.taken, sizeof save.taken);
    for (size_t cell = 0; cell < kCellCount; ++cell) {
        if (MapGrid[cell] == kCellDoorOpen) {
            save.openDoors[cell >> 3] = static_cast<uint8_t>(save.openDoors[cell >> 3] | 1u << (cell & 7));
        }
    }
    std::memcpy(save.cellMarks, LevelGoals.cellMarks, sizeof save.cellMarks);
    // Last, once all other fields are final.
    save.crc = CrcOfSave(save);
}

// The size is tested before the copy, so a short buffer is never read past its end. Beyond that
// point `save` is overwritten even if the outcome is a failure, so callers may use it only on
// kDone. The version is compared last: a damaged file is reported as damaged, whatever version it
// names.
QuickSaveOutcome ReadQuickSave(const uint8_t* bytes, size_t size, QuickSaveFile& save) {
    if (size != sizeof save) {
        return QuickSaveOutcome::kDamaged;
    }
    std::memcpy(&save, bytes, sizeof save);
    if (std::memcmp(save.magic, kQuickSaveMagic, sizeof save.magic) != 0 ||
        save.format != kQuickSaveFormat || save.crc != CrcOfSave(save)) {
        return QuickSaveOutcome::kDamaged;
    }
    char program[kProgramVersionBytes];
    ProgramField(program);
    return std::memcmp(save.program, program, sizeof program) == 0 ? QuickSaveOutcome::kDone
                                                                   : QuickSaveOutcome::kOtherVersion;
}

// Both refusals come before the first write, so a failed load leaves the running game as it was.
// Keep new checks above the door loop.
QuickSaveOutcome RestoreQuickSave(const QuickSaveFile& save) {
    if (save.levelCrc != LevelInPlayCrc()) {
        return QuickSaveOutcome::kOtherLevel;
    }
    if (!FitsLevelInPlay(save)) {
        return QuickSaveOutcome::kDamaged;
    }
    for (size_t cell = 0; cell < kCellCount; ++cell) {
        // Doors are set both ways: one opened since the save is closed again. Other cells are left
        // alone.
        if (IsDoor(MapGrid[cell])) {
            MapGrid[cell] = static_cast<uint8_t>(IsOpenDoorBit(save, cell) ? kCellDoorOpen : kCellDoorClosed);
        }
    }
    std::memcpy(LevelGoals.cellMarks, save.cellMarks, sizeof LevelGoals.cellMarks);
    // The count is not stored in the save but rebuilt from the taken flags: three flags set give
    // 3.
    LevelProgress.itemsTaken = 0;
    for (int32_t i = 0; i < kMaxSprites; ++i) {
        LevelProgress.taken[i] = save.taken[i];
        LevelProgress.itemsTaken += save.taken[i];
    }
    LevelProgress.frames = save.frames;
    LevelProgress.keysHeld = save.keysHeld;
    // The save has no fields for these: it describes a level still being played, so exit, refused
    // lock and tally state are reset.
    LevelProgress.exitReached = 0;
    LevelProgress.refusedLock = 0;
    GameRun.phase = GamePhase::kPlaying;
    GameRun.lastLevel = 0;
    GameRun.levelNumber = save.levelNumber;
    GameRun.firstLevel = save.firstLevel;
    GameRun.totalFrames = save.totalFrames;
    GameRun.totalItemsTaken = save.totalItemsTaken;
    GameRun.totalItems = save.totalItems;
    GameRun.chainCrc = save.chainCrc;
    PlayerState.x = save.x;
    PlayerState.y = save.y;
    PlayerState.angle = save.angle;
    return QuickSaveOutcome::kDone;
}
