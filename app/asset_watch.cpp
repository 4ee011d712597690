// asset_watch.cpp -- reloads the level file and the texture pack when they change on disk
#include "app/asset_watch.h"

#include <cstdio>
#include <cstring>

#include "app/screen_note.h"
#include "app/shell_records.h"
#include "core/crc32.h"
#include "core/engine_state.h"
#include "core/ticks.h"
#include "world/asset_file.h"
#include "world/map_grid.h"
#include "world/texture_pack.h"

AssetWatchRecord AssetWatch = kInitialAssetWatch;
TextureBankTexels ReloadedTextures;

namespace {

constexpr const char* kWatchedFolderPaths[kWatchedFolders] = {"assets", "assets\\textures"};
constexpr DWORD kChangeFilter =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Editors write a file in several steps; the files are compared once the folder is quiet.
constexpr uint32_t kSettleMs = 100;
// A folder that does not exist yet is looked for again this often.
constexpr uint32_t kRetryMs = 1000;

// Reads the level file into the watch record as its loader would.
FileFingerprint ReadLevelBytes() {
    AssetSource file(mapPath);
    if (!file.IsOpen()) {
        return kUnopenedFile;
    }
    file.Read(AssetWatch.levelBytes, kMapFileMaxReadBytes);
    return FingerprintOf(AssetWatch.levelBytes, file.offset);
}

// Loads the pack over the generated textures alone, as at start-up, into ReloadedTextures: the
// one read of it, whose report also tells whether it changed.
TexturePackReport ReadPack() {
    std::memset(ReloadedTextures, 0, sizeof ReloadedTextures);
    GenerateTexturesInto(ReloadedTextures);
    return LoadTexturePackInto(ReloadedTextures);
}

FileFingerprint PackFingerprint(const TexturePackReport& report) {
    const bool opened = report.outcome != TexturePackOutcome::kCannotOpen;
    return FileFingerprint{static_cast<uint8_t>(opened ? 1 : 0),
                           report.headerBytesRead + report.texelBytesRead, report.crc};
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

void NoteRefusedPack(TexturePackOutcome outcome) {
    char note[kScreenNoteCapacity];
    std::snprintf(note, sizeof note, "texturepack.bin refused: %s",
                  kTexturePackOutcomeRows[static_cast<size_t>(outcome)].description);
    ShowScreenNote(note);
}

// A changed level is read into the scratch records first; only one the loader accepts replaces
// the level that plays, loaded over a fresh start's colours as it would be at start-up.
void ReloadLevelIfChanged() {
    const FileFingerprint read = ReadLevelBytes();
    if (read == AssetWatch.level) {
        return;
    }
    AssetWatch.level = read;
    LevelScratchRecord& scratch = AssetWatch.scratch;
    const MapLoadReport report =
        read.opened != 0 ? ReadMapFromBytes(AssetWatch.levelBytes, read.size,
                                            {&scratch.header, scratch.grid, scratch.sprites})
                         : MapLoadReport{MapFileFailure::kCannotOpen, 0, 0};
    if (report.failure != MapFileFailure::kNone) {
        NoteRefusedLevel(report);
        return;
    }
    const PlayerStateRecord pose = PlayerState;
    SceneColors = kInitialSceneColors;
    LoadMapFromBytes(AssetWatch.levelBytes, read.size);
    if (IsOpenCellAt(pose)) {
        PlayerState = pose;
    }
}

// The textures that play change only when the whole pack came.
void ReloadPackIfChanged() {
    const TexturePackReport report = ReadPack();
    const FileFingerprint read = PackFingerprint(report);
    if (read == AssetWatch.pack) {
        return;
    }
    AssetWatch.pack = read;
    if (report.outcome != TexturePackOutcome::kLoaded) {
        NoteRefusedPack(report.outcome);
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

void CloseFolderWatch(HANDLE& folder) {
    FindCloseChangeNotification(folder);
    folder = nullptr;
}

// True when the folder signalled a change. A watch that says it cannot go on (the folder was
// removed or moved away) is closed, so that the folder is looked for again under its name.
bool FolderSignalled(HANDLE& folder) {
    if (folder == nullptr || WaitForSingleObject(folder, 0) != WAIT_OBJECT_0) {
        return false;
    }
    if (FindNextChangeNotification(folder) == FALSE) {
        CloseFolderWatch(folder);
    }
    return true;
}

// A watch may stay on a folder that was removed while its name went to a new folder (Windows
// keeps such a watch going): once the folders are quiet, each is watched afresh under its name
// before the files are compared, so that no change after the comparison is missed.
void RenewFolderWatches(uint32_t now) {
    for (HANDLE& folder : AssetWatch.folders) {
        if (folder != nullptr) {
            CloseFolderWatch(folder);
        }
    }
    WatchMissingFolders(now);
}

}  // namespace

void StartAssetWatch() {
    AssetWatch.active = 1;
    WatchMissingFolders(GetTickCount());
    AssetWatch.level = ReadLevelBytes();
    AssetWatch.pack = PackFingerprint(ReadPack());
}

void ReloadChangedAssets() {
    const uint32_t now = GetTickCount();
    bool changed = false;
    for (HANDLE& folder : AssetWatch.folders) {
        changed = FolderSignalled(folder) || changed;
    }
    if (AnyFolderUnwatched() && TicksSince(now, AssetWatch.retryTick) >= 0) {
        changed = WatchMissingFolders(now) || changed;
    }
    if (changed && AssetWatch.changePending == 0) {
        AssetWatch.changePending = 1;
        AssetWatch.settleTick = now + kSettleMs;
    }
    if (AssetWatch.changePending == 0 || TicksSince(now, AssetWatch.settleTick) < 0) {
        return;
    }
    AssetWatch.changePending = 0;
    RenewFolderWatches(now);
    ReloadLevelIfChanged();
    ReloadPackIfChanged();
}

void StopAssetWatch() {
    for (HANDLE& folder : AssetWatch.folders) {
        if (folder != nullptr) {
            CloseFolderWatch(folder);
        }
    }
    AssetWatch.active = 0;
}
