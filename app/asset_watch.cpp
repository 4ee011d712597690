// asset_watch.cpp -- reloads the level file and the texture pack when they change on disk
#include "app/asset_watch.h"

#include <cstdio>
#include <cstring>

#include "app/screen_note.h"
#include "app/main_loop.h"
#include "app/shell_records.h"
#include "core/engine_state.h"
#include "platform/winapi.h"
#include "world/asset_file.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

constexpr const char* kWatchedFolderPaths[kWatchedFolders] = {"assets", "assets\\textures"};
constexpr DWORD kChangeFilter =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Editors write a file in several steps; the files are compared once the folder is quiet.
constexpr uint32_t kSettleMs = 100;
// A folder that does not exist yet is looked for again this often.
constexpr uint32_t kRetryMs = 1000;
constexpr uint32_t kPackMaxReadBytes = kTexturePackHeaderBytes + kTextureSlots * kTextureSlotBytes;
constexpr DWORD kReadChunk = 4096;
constexpr uint64_t kFnvOffset = 0xCBF29CE484222325u;
constexpr uint64_t kFnvPrime = 0x100000001B3u;

uint64_t Mix(uint64_t hash, const uint8_t* bytes, DWORD size) {
    for (DWORD i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// 0 stands for a file that cannot be opened, so no file's fingerprint is 0.
uint64_t Seal(uint64_t hash, uint64_t size) {
    hash = (hash ^ size) * kFnvPrime;
    return hash == 0 ? 1 : hash;
}

// Reads what the level loader would read into the watch record; false when the file cannot be
// opened.
bool ReadLevelBytes(DWORD& size) {
    size = 0;
    const HANDLE file = OpenAssetFile(mapPath);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (ReadFile(file, AssetWatch.levelBytes, kMapFileMaxReadBytes, &size, nullptr) == FALSE) {
        size = 0;
    }
    CloseHandle(file);
    return true;
}

uint64_t LevelFingerprint(bool opened, DWORD size) {
    return opened ? Seal(Mix(kFnvOffset, AssetWatch.levelBytes, size), size) : 0;
}

uint64_t PackFingerprint() {
    const HANDLE file = OpenAssetFile(texturePackPath);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    uint8_t chunk[kReadChunk];
    uint64_t hash = kFnvOffset;
    uint32_t total = 0;
    DWORD got = 0;
    while (total < kPackMaxReadBytes &&
           ReadFile(file, chunk, kReadChunk, &got, nullptr) != FALSE && got > 0) {
        hash = Mix(hash, chunk, got);
        total += got;
    }
    CloseHandle(file);
    return Seal(hash, total);
}

void KeepPlayedLevel() {
    std::memcpy(PlayedLevel.grid, MapGrid, sizeof PlayedLevel.grid);
    std::memcpy(PlayedLevel.sprites, SpriteList, sizeof PlayedLevel.sprites);
    PlayedLevel.spriteCount = spriteCount;
    PlayedLevel.colors = SceneColors;
    PlayedLevel.pose = PlayerState;
    PlayedLevel.goals = LevelGoals;
    PlayedLevel.progress = LevelProgress;
}

void RestorePlayedLevel() {
    std::memcpy(MapGrid, PlayedLevel.grid, sizeof PlayedLevel.grid);
    std::memcpy(SpriteList, PlayedLevel.sprites, sizeof PlayedLevel.sprites);
    spriteCount = PlayedLevel.spriteCount;
    SceneColors = PlayedLevel.colors;
    PlayerState = PlayedLevel.pose;
    LevelGoals = PlayedLevel.goals;
    LevelProgress = PlayedLevel.progress;
}

bool IsOpenCellAt(const PlayerStateRecord& pose) {
    return IsSolidCell(GetCell(pose.x >> kCellShift, pose.y >> kCellShift)) == 0;
}

// The words of murvo-level check: "rejected at offset N: ..." becomes the note.
void NoteRefusedLevel(const MapLoadReport& report) {
    const char* words = kMapFileFailureRows[static_cast<size_t>(report.failure)].description;
    char note[kScreenNoteCapacity];
    if (report.failure == MapFileFailure::kCannotOpen) {
        std::snprintf(note, sizeof note, "map.dat refused: %s", words);
    } else {
        std::snprintf(note, sizeof note, "map.dat refused at offset %u: %s",
                      static_cast<unsigned>(report.offset), words);
    }
    ShowScreenNote(note);
}

// A level loads over a fresh start's colours, as it would at start-up.
void ReloadLevelIfChanged() {
    DWORD size = 0;
    const bool opened = ReadLevelBytes(size);
    const uint64_t fingerprint = LevelFingerprint(opened, size);
    if (fingerprint == AssetWatch.levelFingerprint) {
        return;
    }
    AssetWatch.levelFingerprint = fingerprint;
    KeepPlayedLevel();
    const AssetIdentityRecord playedIdentity = AssetIdentity;
    SceneColors = kInitialSceneColors;
    const MapLoadReport report = opened ? LoadMapFromBytes(AssetWatch.levelBytes, size)
                                        : MapLoadReport{MapFileFailure::kCannotOpen, 0, 0};
    if (report.failure != MapFileFailure::kNone) {
        RestorePlayedLevel();
        AssetIdentity = playedIdentity;
        NoteRefusedLevel(report);
        return;
    }
    LevelOrigin.fromFile = 1;
    if (IsOpenCellAt(PlayedLevel.pose)) {
        PlayerState = PlayedLevel.pose;
    }
}

// A pack loads over the generated textures alone, as it would at start-up, into a bank of its
// own: the textures that play change only when the whole pack came.
void ReloadPackIfChanged() {
    const uint64_t fingerprint = PackFingerprint();
    if (fingerprint == AssetWatch.packFingerprint) {
        return;
    }
    AssetWatch.packFingerprint = fingerprint;
    std::memset(ReloadedTextures, 0, sizeof ReloadedTextures);
    GenerateTexturesInto(ReloadedTextures);
    const TexturePackReport report = LoadTexturePackInto(ReloadedTextures);
    if (report.outcome != TexturePackOutcome::kLoaded) {
        char note[kScreenNoteCapacity];
        std::snprintf(note, sizeof note, "texturepack.bin refused: %s",
                      kTexturePackOutcomeRows[static_cast<size_t>(report.outcome)].description);
        ShowScreenNote(note);
        return;
    }
    std::memcpy(TextureBank, ReloadedTextures, sizeof TextureBank);
    NoteTexturePackIdentity(report);
    RebuildTextureColumns();
}

bool AnyFolderUnwatched() {
    for (HANDLE folder : AssetWatch.folders) {
        if (folder == nullptr) {
            return true;
        }
    }
    return false;
}

// True when a folder that could not be watched before is watched from now on: it may already
// hold new files.
bool WatchMissingFolders(uint32_t now) {
    bool opened = false;
    for (int32_t i = 0; i < kWatchedFolders; ++i) {
        if (AssetWatch.folders[i] != nullptr) {
            continue;
        }
        const HANDLE folder =
            FindFirstChangeNotificationA(kWatchedFolderPaths[i], FALSE, kChangeFilter);
        if (folder != INVALID_HANDLE_VALUE) {
            AssetWatch.folders[i] = folder;
            opened = true;
        }
    }
    AssetWatch.retryTick = now + kRetryMs;
    return opened;
}

}  // namespace

void StartAssetWatch() {
    AssetWatch.active = 1;
    WatchMissingFolders(GetTickCount());
    DWORD size = 0;
    const bool opened = ReadLevelBytes(size);
    AssetWatch.levelFingerprint = LevelFingerprint(opened, size);
    AssetWatch.packFingerprint = PackFingerprint();
}

void ReloadChangedAssets() {
    const uint32_t now = GetTickCount();
    bool changed = false;
    if (AnyFolderUnwatched() && TicksSince(now, AssetWatch.retryTick) >= 0) {
        changed = WatchMissingFolders(now);
    }
    for (int32_t i = 0; i < kWatchedFolders; ++i) {
        const HANDLE folder = AssetWatch.folders[i];
        if (folder != nullptr && WaitForSingleObject(folder, 0) == WAIT_OBJECT_0) {
            FindNextChangeNotification(folder);
            changed = true;
        }
    }
    if (changed && AssetWatch.changePending == 0) {
        AssetWatch.changePending = 1;
        AssetWatch.settleTick = now + kSettleMs;
    }
    if (AssetWatch.changePending == 0 || TicksSince(now, AssetWatch.settleTick) < 0) {
        return;
    }
    AssetWatch.changePending = 0;
    ReloadLevelIfChanged();
    ReloadPackIfChanged();
}

void StopAssetWatch() {
    for (HANDLE& folder : AssetWatch.folders) {
        if (folder != nullptr) {
            FindCloseChangeNotification(folder);
            folder = nullptr;
        }
    }
    AssetWatch.active = 0;
}
