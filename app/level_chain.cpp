// level_chain.cpp -- plays a level to its exit, shows the tally, then loads the level that follows
#include "app/level_chain.h"

#include <cstring>

#include "app/best_times.h"
#include "app/screen_note.h"
#include "core/crc32.h"
#include "core/engine_state.h"
#include "player/goals.h"
#include "player/input.h"
#include "player/movement.h"
#include "world/asset_file.h"
#include "world/level_goals.h"

LevelChainRecord LevelChain = kInitialLevelChain;

namespace {

// "assets\" and the next level's file name.
constexpr char kAssetsFolder[] = "assets\\";
constexpr size_t kAssetsFolderLength = sizeof kAssetsFolder - 1;

// Where a staged level is read into to test it; the game's records stay as they are.
struct StagedLevelRecord {
    MapFileHeader header;
    uint8_t grid[kMapGridBytes];
    SpriteRecord sprites[kMaxSprites];
    MapGoalsSection goals;
};

StagedLevelRecord StagedLevel;

// Reads the level the one in play names as its next, and keeps it when the game accepts it.
bool StageNextLevel() {
    LevelChain.stagedSize = 0;
    if (LevelGoals.next[0] == '\0') {
        return false;
    }
    char path[kAssetsFolderLength + kNextFileBytes];
    std::memcpy(path, kAssetsFolder, kAssetsFolderLength);
    std::memcpy(path + kAssetsFolderLength, LevelGoals.next, kNextFileBytes);
    AssetSource file(path);
    if (!file.IsOpen()) {
        return false;
    }
    file.Read(LevelChain.stagedBytes, kMapFileMaxReadBytes);
    const uint32_t size = file.offset;
    const MapLoadReport report = ReadMapFromBytes(
        LevelChain.stagedBytes, size,
        {&StagedLevel.header, StagedLevel.grid, StagedLevel.sprites, &StagedLevel.goals});
    if (report.failure != MapFileFailure::kNone) {
        return false;
    }
    LevelChain.stagedSize = size;
    return true;
}

// The staged level in place as a fresh start would load it: over the initial colours.
void EnterStagedLevel() {
    SceneColors = kInitialSceneColors;
    LoadMapFromBytes(LevelChain.stagedBytes, LevelChain.stagedSize);
    ++GameRun.levelNumber;
    GameRun.phase = GamePhase::kPlaying;
    GameRun.lastLevel = 0;
}

void EnterTally() {
    GameRun.totalFrames += LevelProgress.frames;
    GameRun.totalItemsTaken += LevelProgress.itemsTaken;
    GameRun.totalItems += LevelProgress.itemCount;
    const uint8_t levelCrc[4] = {
        static_cast<uint8_t>(AssetIdentity.levelCrc), static_cast<uint8_t>(AssetIdentity.levelCrc >> 8),
        static_cast<uint8_t>(AssetIdentity.levelCrc >> 16), static_cast<uint8_t>(AssetIdentity.levelCrc >> 24)};
    GameRun.chainCrc = UpdateCrc32(GameRun.chainCrc, levelCrc, sizeof levelCrc);
    GameRun.lastLevel = StageNextLevel() ? 0 : 1;
    GameRun.phase = GamePhase::kTally;
    NoteBestTimes();
}

bool AnyNewPress() {
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        if (PlayerInput.current.held[action] != 0 && PlayerInput.previous.held[action] == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void UpdatePlay() {
    if (GameRun.phase == GamePhase::kTally) {
        if (GameRun.lastLevel == 0 && AnyNewPress()) {
            EnterStagedLevel();
        }
        return;
    }
    LevelProgress.refusedLock = 0;
    UpdatePlayer();
    UpdateGoals();
    if (LevelProgress.refusedLock != 0) {
        ShowScreenNote(LevelProgress.refusedLock == kMarkGoldLock ? "You need the gold key"
                                                                  : "You need the silver key");
    }
    if (LevelProgress.exitReached != 0) {
        EnterTally();
    }
}

void EnterStartLevel() {
    LevelChain.firstLevelCrc = AssetIdentity.levelCrc;
    LevelChain.firstLevelFromFile = AssetIdentity.levelFromFile;
    while (GameRun.levelNumber < LevelChain.startLevel && StageNextLevel()) {
        EnterStagedLevel();
    }
    GameRun.firstLevel = GameRun.levelNumber;
}
