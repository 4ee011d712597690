// level_goals.cpp -- the level's goals in play and the progress records, started afresh per level
#include "world/level_goals.h"

#include "world/map_grid.h"

// Keeps the goals and progress of the level in play as globals, with lookups that answer an index
// outside the sprites or the grid with a neutral value.
MapGoalsSection LevelGoals;
LevelProgressRecord LevelProgress = kInitialLevelProgress;
GameRunRecord GameRun = kInitialGameRun;

uint8_t SpriteKindOf(int32_t index) {
    if (index < 0 || index >= spriteCount) {
        return kSpriteScenery;
    }
    return LevelGoals.spriteKinds[index];
}

uint8_t CellMarkAt(int32_t x, int32_t y) {
    // Cells lie row by row: (3, 2) is index 3 + 2 * 32 = 67.
    return IsInsideGrid(x, y) ? LevelGoals.cellMarks[x + y * kMapSize] : uint8_t{kMarkNone};
}

uint8_t KeyBitForLock(uint8_t mark) {
    if (mark == kMarkGoldLock) {
        return kGoldKeyBit;
    }
    return mark == kMarkSilverLock ? kSilverKeyBit : uint8_t{0};
}

// Call it after LevelGoals and spriteCount are set, since the count reads both; all-zero goals
// leave itemCount at 0.
void StartLevelProgress() {
    LevelProgress = kInitialLevelProgress;
    for (int32_t i = 0; i < spriteCount; ++i) {
        if (LevelGoals.spriteKinds[i] != kSpriteScenery) {
            ++LevelProgress.itemCount;
        }
    }
}
