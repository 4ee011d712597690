// quick_save_fuzz.cpp -- feeds arbitrary bytes to the quick-save reader, and as a save past its CRC
// to the restore, over a level with doors, a lock, items and an exit: a refused save changes
// nothing, an accepted one only doors, marks and progress, and leaves the player in an open cell
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/quick_save.h"
#include "core/engine_state.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"

namespace {

struct LevelBytes {
    MapFileHeader header;
    uint8_t grid[kMapGridBytes];
    SpriteRecord sprites[3];
    MapGoalsSection goals;
};

// A corridor along row 2: an item, the gold key, a gold-locked door, a plain door, scenery and
// the exit.
void LoadCorridor() {
    static LevelBytes level;
    std::memset(&level, 0, sizeof level);
    std::memcpy(level.header.magic, kMapFileMagic, sizeof kMapFileMagic);
    level.header.version = kMapFileVersionGoals;
    level.header.width = kMapSize;
    level.header.height = kMapSize;
    level.header.startCellX = 2;
    level.header.startCellY = 2;
    level.header.spriteCount = 3;
    std::memset(level.grid, 1, sizeof level.grid);
    for (int32_t x = 1; x <= 12; ++x) {
        level.grid[x + 2 * kMapSize] = kCellEmpty;
    }
    level.grid[5 + 2 * kMapSize] = kCellDoorClosed;
    level.grid[8 + 2 * kMapSize] = kCellDoorOpen;
    for (int32_t i = 0; i < 3; ++i) {
        level.sprites[i] = {(3 + 3 * i) * kCellSize + 32, 2 * kCellSize + 32, 3, 0, 0, 0};
    }
    level.goals.spriteKinds[0] = kSpriteItem;
    level.goals.spriteKinds[1] = kSpriteGoldKey;
    level.goals.cellMarks[5 + 2 * kMapSize] = kMarkGoldLock;
    level.goals.cellMarks[12 + 2 * kMapSize] = kMarkExit;
    LoadMapFromBytes(reinterpret_cast<const uint8_t*>(&level), sizeof level);
}

bool IsDoor(uint8_t code) {
    return code == kCellDoorClosed || code == kCellDoorOpen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuickSaveFile save;
    ReadQuickSave(data, size, save);

    LoadCorridor();
    std::memset(&save, 0, sizeof save);
    std::memcpy(&save, data, size < sizeof save ? size : sizeof save);
    save.levelCrc = AssetIdentity.levelCrc;
    uint8_t grid[kMapGridBytes];
    std::memcpy(grid, MapGrid, sizeof grid);
    const PlayerStateRecord pose = PlayerState;
    if (RestoreQuickSave(save) != QuickSaveOutcome::kDone) {
        if (std::memcmp(grid, MapGrid, sizeof grid) != 0 || PlayerState.x != pose.x ||
            PlayerState.y != pose.y || PlayerState.angle != pose.angle) {
            __builtin_trap();
        }
        return 0;
    }
    for (size_t cell = 0; cell < kMapGridBytes; ++cell) {
        if (grid[cell] != MapGrid[cell] && !(IsDoor(grid[cell]) && IsDoor(MapGrid[cell]))) {
            __builtin_trap();
        }
    }
    if (IsSolidCell(GetCell(PlayerState.x >> kCellShift, PlayerState.y >> kCellShift)) != 0 ||
        LevelProgress.itemsTaken > LevelProgress.itemCount || PlayerState.angle < 0 ||
        PlayerState.angle > kAngleMask) {
        __builtin_trap();
    }
    return 0;
}
