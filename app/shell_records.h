// shell_records.h -- the program-wide records of the shell's additions: display mode, screenshot,
// level origin, the note over the picture, watching the asset files
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"
#include "platform/winapi.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/texture_bank.h"

struct DisplayModeRecord {
    int32_t fullscreen;  // 1 while the window covers its monitor without a frame
    RECT windowedRect;   // the outer rectangle to go back to
    RECT screenRect;     // the monitor the window covers while fullscreen
};

inline constexpr DisplayModeRecord kInitialDisplayMode{0, RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0}};
extern DisplayModeRecord DisplayMode;

struct ScreenshotRecord {
    int32_t requested;  // F12 was pressed; the next frame is saved
};

inline constexpr ScreenshotRecord kInitialScreenshot{0};
extern ScreenshotRecord Screenshot;

inline constexpr int32_t kScreenNoteCapacity = 128;
inline constexpr uint32_t kScreenNoteMs = 1000;

struct ScreenNoteRecord {
    int32_t shown;  // the note is drawn until tick + kScreenNoteMs
    uint32_t tick;
    char text[kScreenNoteCapacity];
};

inline constexpr ScreenNoteRecord kInitialScreenNote{0, 0, {}};
extern ScreenNoteRecord ScreenNote;

// The folders watched for the level file and the texture pack.
inline constexpr int32_t kWatchedFolders = 2;

struct AssetWatchRecord {
    int32_t active;                    // 1 when the game was started with --watch
    HANDLE folders[kWatchedFolders];   // the assets folder and its textures folder; null while
                                       // the folder cannot be watched
    uint32_t retryTick;                // when a folder that could not be watched is tried again
    int32_t changePending;             // a folder signalled; the files are compared at settleTick
    uint32_t settleTick;
    uint64_t levelFingerprint;         // of the bytes the loaders last read, 0 for no file
    uint64_t packFingerprint;
    uint8_t levelBytes[kMapFileMaxReadBytes];  // the level file as the loader reads it
};

inline constexpr AssetWatchRecord kInitialAssetWatch{0, {nullptr, nullptr}, 0, 0, 0, 0, 0, {}};
extern AssetWatchRecord AssetWatch;

// What a reload replaces, kept so that a refused file leaves the level as it plays.
struct PlayedLevelRecord {
    uint8_t grid[kMapSize * kMapSize];
    SpriteRecord sprites[kMaxSprites];
    int32_t spriteCount;
    SceneColorsRecord colors;
    PlayerStateRecord pose;
    MapGoalsSection goals;
    LevelProgressRecord progress;
};

extern PlayedLevelRecord PlayedLevel;
// The texture bank a reloaded pack is read into before it replaces TextureBank.
extern TextureBankTexels ReloadedTextures;

// Where the level that plays came from, for the browser page's note on a broken level.
struct LevelOriginRecord {
    int32_t fromFile;  // 1: the level file; 0: the built-in level (no file, or a rejected one)
};

inline constexpr LevelOriginRecord kInitialLevelOrigin{0};
extern LevelOriginRecord LevelOrigin;
