// asset_watch.h -- --watch: the level file and the texture pack loaded again when they change
#pragma once

#include <cstdint>

#include "core/crc32.h"
#include "platform/winapi.h"
#include "world/map_file.h"
#include "world/texture_bank.h"

// The folders watched for the level file and the texture pack: assets and assets\textures.
inline constexpr int32_t kWatchedFolders = 2;
// Where a changed level is read first, so that a refused one leaves the level that plays alone.
struct LevelScratchRecord {
    MapFileHeader header;
    uint8_t grid[kMapGridBytes];
    SpriteRecord sprites[kMaxSprites];
};

struct AssetWatchRecord {
    int32_t active;                   // 1 when the game was started with --watch
    HANDLE folders[kWatchedFolders];  // null while the folder cannot be watched
    uint32_t retryTick;               // when a folder that could not be watched is tried again
    int32_t changePending;            // a folder signalled; the files are compared at settleTick
    uint32_t settleTick;
    FileFingerprint level;            // of the bytes its loader last read
    FileFingerprint pack;
    uint8_t levelBytes[kMapFileMaxReadBytes];  // the level file as the loader reads it
    LevelScratchRecord scratch;
};

inline constexpr AssetWatchRecord kInitialAssetWatch{};
extern AssetWatchRecord AssetWatch;
// The texture bank the pack is read into, over the generated textures, before it replaces
// TextureBank.
extern TextureBankTexels ReloadedTextures;

// Watches the working directory's assets folder and its textures folder for changes and notes
// what the level file and the pack hold now, so that only a later change reloads them.
void StartAssetWatch();
// Between two frames: when a watched folder signalled and has been quiet for a moment, loads
// each file whose bytes changed through the game's own loader. A refused file leaves the level
// or the textures as they play, and a note says why; a new level keeps the player's pose where
// its cell is still open, else the player starts at the new start. A folder removed (and perhaps
// made again) is watched afresh under its name.
void ReloadChangedAssets();
// Closes the watch.
void StopAssetWatch();
