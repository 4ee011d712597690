// level_chain.h -- one level after another: play, the tally at an exit, the next level, --level N
#pragma once

#include <cstdint>

#include "platform/winapi.h"
#include "world/map_file.h"

// The level that follows the one in play, read when its exit is reached and put in place by the
// press that leaves the tally.
struct LevelChainRecord {
    int32_t startLevel;                        // the level of the chain the game starts at
    uint32_t stagedSize;                       // bytes of the next level read, 0 for none
    uint8_t stagedBytes[kMapFileMaxReadBytes];
    // map.dat as the game found it, which a demo's header names: the chain's first level.
    uint32_t firstLevelCrc;
    uint8_t firstLevelFromFile;
};

inline constexpr LevelChainRecord kInitialLevelChain{1, 0, {}, 0, 0};
extern LevelChainRecord LevelChain;

// The frame's play: while a level plays, the player's move and the goals, the locked door's
// note, and the tally once an exit is reached; on the tally, a new press of any key or button
// (not one held from before) puts the next level in place, which then plays from its start.
void UpdatePlay();

// After the first level is in place: follows `next` from it to the level LevelChain.startLevel
// (1 is map.dat), or to the last level there is when the chain is shorter.
void EnterStartLevel();
