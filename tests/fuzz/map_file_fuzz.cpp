// map_file_fuzz.cpp -- feeds arbitrary bytes to the level loader as the map file, and to the same
// loader over bytes in memory, which must leave the same state
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/engine_state.h"
#include "tests/fuzz/memory_file.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"

namespace {

// Loads the same bytes twice, through the file calls and then from memory, and traps if the two
// runs leave different state or the first leaves state out of bounds. The loaders write to
// globals, so each run resets the records, loads, and captures the result in a LoadedState for the
// final comparison. The bounds are checked on the live globals, which is why that happens before
// the second load overwrites them.
struct LoadedState {
    int32_t result;
    PlayerStateRecord player;
    SceneColorsRecord colors;
    int32_t sprites;
    uint8_t grid[kMapGridBytes];
    SpriteRecord list[kMaxSprites];
    MapGoalsSection goals;
};

// The grid, the sprite list and the goals are not reset here, so the second load starts with what
// the first left in them.
void ResetRecords() {
    PlayerState = kInitialPlayerState;
    SceneColors = kInitialSceneColors;
    spriteCount = kInitialSpriteCount;
}

void Capture(LoadedState& state, int32_t result) {
    state.result = result;
    state.player = PlayerState;
    state.colors = SceneColors;
    state.sprites = spriteCount;
    std::memcpy(state.grid, MapGrid, sizeof state.grid);
    std::memcpy(state.list, SpriteList, sizeof state.list);
    std::memcpy(&state.goals, &LevelGoals, sizeof state.goals);
}

// A level without goals, or goals whose texts end in a zero and whose marks lie where they may.
bool GoalsAreSane(int32_t result) {
    static const MapGoalsSection kNoGoals{};
    if (result == 0) {
        return std::memcmp(&LevelGoals, &kNoGoals, sizeof kNoGoals) == 0;
    }
    // A zero in the last byte guarantees that each text ends inside its array, whatever comes
    // before it.
    if (LevelGoals.name[kLevelNameBytes - 1] != '\0' || LevelGoals.next[kNextFileBytes - 1] != '\0') {
        return false;
    }
    for (int32_t cell = 0; cell < kMapSize * kMapSize; ++cell) {
        const uint8_t mark = LevelGoals.cellMarks[cell];
        const bool door = MapGrid[cell] == kCellDoorClosed || MapGrid[cell] == kCellDoorOpen;
        // An exit may lie only on an empty cell, and the marks above it only on a door, open or
        // closed.
        if (mark > kLastCellMark || (mark == kMarkExit && MapGrid[cell] != kCellEmpty) ||
            (mark > kMarkExit && !door)) {
            return false;
        }
    }
    return LevelProgress.itemCount >= 0 && LevelProgress.itemCount <= spriteCount;
}

// Sprites are compared last and only up to the count, which is known to be equal by then; entries
// beyond it may be left over and do not matter.
bool SameState(const LoadedState& a, const LoadedState& b) {
    return a.result == b.result && a.player.x == b.player.x && a.player.y == b.player.y &&
           a.player.angle == b.player.angle && a.colors.ceilingColor == b.colors.ceilingColor &&
           a.colors.floorColor == b.colors.floorColor && a.sprites == b.sprites &&
           std::memcmp(&a.goals, &b.goals, sizeof a.goals) == 0 &&
           std::memcmp(a.grid, b.grid, sizeof a.grid) == 0 &&
           std::memcmp(a.list, b.list, static_cast<size_t>(a.sprites) * sizeof(SpriteRecord)) == 0;
}

LoadedState fromFile;
LoadedState fromBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecords();
    SetMemoryFile(mapPath, data, size);
    const int32_t result = LoadMapFile();
    CheckMemoryFileClosed();
    const int32_t cellX = PlayerState.x >> kCellShift;
    const int32_t cellY = PlayerState.y >> kCellShift;
    // A failed load must still leave a usable state: no sprites, no goals, colours that are not
    // zero and a player standing in an open cell.
    const bool sane = (result == 0 || result == 1) && PlayerState.angle >= 0 &&
                      PlayerState.angle < kAngleCount && spriteCount >= 0 &&
                      spriteCount <= kMaxSprites && SceneColors.ceilingColor != 0 &&
                      SceneColors.floorColor != 0 && (result == 1 || spriteCount == 0) &&
                      IsSolidCell(GetCell(cellX, cellY)) == 0 && GoalsAreSane(result);
    if (!sane) {
        __builtin_trap();
    }
    Capture(fromFile, result);
    ResetRecords();
    const MapLoadReport report = LoadMapFromBytes(data, size);
    Capture(fromBytes, report.failure == MapFileFailure::kNone ? 1 : 0);
    // An offset equal to size is allowed, as it points just past the last byte.
    if (!SameState(fromFile, fromBytes) || report.offset > size) {
        __builtin_trap();
    }
    return 0;
}
