// level_goals.h -- the goals of the level in play, what the player has done of them, the game's run
#pragma once

#include <cstdint>

#include "core/engine_state.h"
#include "world/map_file.h"

// The goals section of the level in play; all zero for a version 1 or 2 file and the built-in
// level. An unlocked door loses its lock mark here, so it stays unlocked.
extern MapGoalsSection LevelGoals;

// The keys held, one bit per colour.
inline constexpr uint8_t kGoldKeyBit = 1;
inline constexpr uint8_t kSilverKeyBit = 2;

// What the player has done in the level in play, from its first frame.
struct LevelProgressRecord {
    uint8_t taken[kMaxSprites];  // 1 once the item or key is taken: it is no longer drawn
    int32_t itemCount;           // items and keys in the level
    int32_t itemsTaken;
    uint32_t frames;             // frames played in this level, 16 ms each
    uint8_t keysHeld;            // key bits
    uint8_t exitReached;         // the player walked into an exit cell
    uint8_t refusedLock;         // the lock mark that kept a door shut in this frame, or 0
};

inline constexpr LevelProgressRecord kInitialLevelProgress{};
extern LevelProgressRecord LevelProgress;

enum class GamePhase : uint8_t {
    kPlaying,  // a level plays
    kTally,    // an exit was reached: the tally shows until a new press goes on (or Esc ends)
};

// The game across the chain of levels, map.dat the first.
struct GameRunRecord {
    GamePhase phase;
    uint8_t lastLevel;        // on the tally: no level follows, the game is over
    int32_t levelNumber;      // 1 for map.dat, 2 for the level its next names, ...
    uint32_t totalFrames;     // of the levels finished
    int32_t totalItemsTaken;
    int32_t totalItems;
    int32_t firstLevel;       // the level the game started at
    uint32_t chainCrc;        // CRC-32 of the CRC-32s of the levels finished, in order
    // On the tally, from the data folder: the fastest time of the level and (after the last
    // level of a game played from its first) of the game, 0 when none is known; New when this
    // run set it.
    uint32_t levelBest;
    uint32_t gameBest;
    uint8_t levelBestNew;
    uint8_t gameBestNew;
};

inline constexpr GameRunRecord kInitialGameRun{GamePhase::kPlaying, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
extern GameRunRecord GameRun;

// The item or key sprite record i stands for; 0 for scenery and for an index past the sprites.
uint8_t SpriteKindOf(int32_t index);
// The mark of cell (x, y); kMarkNone outside the grid.
uint8_t CellMarkAt(int32_t x, int32_t y);
// The key bit that opens a lock mark, 0 for a mark that is no lock.
uint8_t KeyBitForLock(uint8_t mark);

// A level was put in place: nothing taken, no key held, no frame played; its items counted.
void StartLevelProgress();
