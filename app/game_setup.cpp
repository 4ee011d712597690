// game_setup.cpp -- opens or reads the demo file and enters the level folder or mounts the game
// file, before start-up
#include "app/game_setup.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/asset_watch.h"
#include "app/demo_check.h"
#include "app/demo_output.h"
#include "app/demo_text.h"
#include "app/level_chain.h"
#include "app/quick_save_slot.h"
#include "app/data_folder.h"
#include "app/timedemo.h"
#include "core/printable_text.h"
#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/settings.h"
#include "world/asset_file.h"
#include "world/game_file.h"
#include "world/zip_reader.h"

namespace {

constexpr DWORD kReadChunk = 65536;

// The longest working directory a relative demo path is resolved against.
constexpr DWORD kMaxStartFolder = 4096;

constexpr char kDemoFolder[] = "examples/demo";
// Where the build puts its copy of the example level, with its assets, beside the sources.
constexpr char kBuiltDemoFolder[] = "build/examples/demo";

// The path with '/' between folders and no trailing separator.
std::string ForwardSlashed(std::string path) {
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The example level's folder, which the full build makes: the path ends in examples/demo, with
// either separator and a trailing one allowed.
bool IsDemoFolder(const std::string& path) {
    const std::string forward = ForwardSlashed(path);
    const std::string demo = kDemoFolder;
    return forward == demo || (forward.size() > demo.size() && forward.ends_with("/" + demo));
}

// True when `folder` (the working directory when empty) holds a folder named assets: it is
// entered and the working directory is then restored.
bool HasAssetsFolder(const std::string& folder, const std::string& workingDirectory) {
    const std::string assets = folder.empty() ? "assets" : folder + "\\assets";
    if (SetCurrentDirectoryA(assets.c_str()) == FALSE) {
        return false;
    }
    SetCurrentDirectoryA(workingDirectory.c_str());
    return true;
}

// A FOLDER without assets plays the built-in level: the line that says so, empty when it has
// them. The source folder of the example level names the build's copy beside it when that one
// has its assets.
std::string MissingAssetsNote(const std::string& folder, const std::string& workingDirectory) {
    if (HasAssetsFolder(folder, workingDirectory)) {
        return "";
    }
    std::string hint;
    if (IsDemoFolder(folder)) {
        const std::string forward = ForwardSlashed(folder);
        const std::string copy =
            forward.substr(0, forward.size() - (sizeof kDemoFolder - 1)) + kBuiltDemoFolder;
        if (HasAssetsFolder(copy, workingDirectory)) {
            hint = " (the build's copy " + Quoted(copy) + " has one)";
        }
    }
    return "murvo3d: " + Quoted(folder) + " has no assets folder: the built-in level plays" + hint +
           "\n";
}

// Absolute: "C:\x", "\x" or "\\server\x" on Windows, "/x" elsewhere.
bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
           (path.size() >= 2 && path[1] == ':');
}

// The game file the assets are read from for the whole run, when one was given.
GameFileContents PlayedGameFile;

// Reads the game file at `path` whole, at most kMaxGameFileBytes, and mounts it. The room for
// the largest file is asked for at once, as for a demo.
bool MountGameFileAt(const std::string& path, std::string& error) {
    const HANDLE file = OpenAssetFile(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read the game file " + Quoted(path);
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(kMaxGameFileBytes);
    uint8_t chunk[kReadChunk];
    DWORD got = 0;
    bool fits = true;
    while (fits && ReadFile(file, chunk, kReadChunk, &got, nullptr) != FALSE && got > 0) {
        fits = bytes.size() + got <= kMaxGameFileBytes;
        if (fits) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    CloseHandle(file);
    if (!fits) {
        error = "the game file " + Quoted(path) + " is larger than " +
                std::to_string(kMaxGameFileBytes >> 20) + " MiB";
        return false;
    }
    std::string reason;
    if (!ReadGameFile(bytes.data(), bytes.size(), PlayedGameFile, reason)) {
        error = Quoted(path) + ": " + reason;
        return false;
    }
    MountGameFile(&PlayedGameFile);
    return true;
}

// A path that is no folder but opens as a file is a game file.
bool IsGameFilePath(const std::string& path, const std::string& workingDirectory) {
    if (SetCurrentDirectoryA(path.c_str()) != FALSE) {
        SetCurrentDirectoryA(workingDirectory.c_str());
        return false;
    }
    const HANDLE file = OpenAssetFile(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

bool LoadDemo(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadDemoFile(path, kMaxDemoBytes, text, error)) {
        return false;
    }
    if (!KeepDemoText(std::move(text), "murvo3d", error)) {
        error = Quoted(path) + " " + error;
        return false;
    }
    return true;
}

// The save's level is where the game starts; its state is put in place after start-up.
bool ContinueFromQuickSave(std::string& error) {
    char path[kDataPathCapacity];
    const std::string shown = DataFilePath(kQuickSaveFile, path) ? Quoted(path) : "";
    switch (PrepareContinue(LevelChain.startLevel)) {
        case QuickSaveOutcome::kDone: return true;
        case QuickSaveOutcome::kDamaged: error = "the quick save " + shown + " is damaged"; break;
        case QuickSaveOutcome::kOtherVersion:
            error = "the quick save " + shown + " was made by another version of murvo3d";
            break;
        default:
            error = shown.empty() ? std::string("no data folder is known for the quick save")
                                  : "there is no quick save " + shown + " to continue";
            break;
    }
    return false;
}

}  // namespace

bool PrepareGame(const GameCommandLine& options, std::string& error) {
    UseGameSettings(options.settings);
    LevelChain.startLevel = options.startLevel;
    if (options.continueGame && !ContinueFromQuickSave(error)) {
        return false;
    }
    const std::string& demoPath = options.playPath.empty() ? options.timedemoPath : options.playPath;
    if (!demoPath.empty() && !LoadDemo(demoPath, error)) {
        return false;
    }
    if (!options.timedemoPath.empty() && KeptDemoFrames() == 0) {
        error = "the demo file " + Quoted(options.timedemoPath) + " holds no frame to time";
        return false;
    }
    // The folder is entered before the demo's file is begun, so a folder that cannot be entered
    // leaves nothing behind; the demo's path still counts from where the game started.
    // A game file is mounted in place of a folder: the working directory stays.
    std::string recordPath = options.recordPath;
    std::string startFolder;
    std::string missingAssets;
    std::string folder = options.folder;
    if (!folder.empty()) {
        char start[kMaxStartFolder];
        const DWORD length = GetCurrentDirectoryA(sizeof start, start);
        if (length == 0 || length >= sizeof start) {
            error = "cannot tell the working directory the game was started in";
            return false;
        }
        startFolder.assign(start, length);
        if (IsGameFilePath(folder, startFolder)) {
            if (options.watch) {
                error = "--watch reloads a folder's assets: it does not go with the game file " +
                        Quoted(folder);
                return false;
            }
            if (!MountGameFileAt(folder, error)) {
                return false;
            }
            folder.clear();
        } else {
            missingAssets = MissingAssetsNote(folder, startFolder);
        }
    }
    if (!recordPath.empty() && !folder.empty() && !IsAbsolutePath(recordPath)) {
        recordPath = startFolder + "\\" + recordPath;
    }
    if (!folder.empty() && SetCurrentDirectoryA(folder.c_str()) == FALSE) {
        error = "cannot enter the folder " + Quoted(options.folder);
        if (IsDemoFolder(options.folder)) {
            error += " (the build makes the demo level: cmake --build --preset default, or scripts/run-game.sh)";
        }
        return false;
    }
    if (!recordPath.empty() && !OpenDemoOutput(recordPath, options.recordPath, error)) {
        return false;
    }
    if (!demoPath.empty()) {
        PlayKeptDemo(KeptDemoFrames());
    }
    if (!options.timedemoPath.empty()) {
        StartTimedemo(KeptDemoFrames(), false, true);
    }
    if (options.watch) {
        StartAssetWatch();
    }
    std::fputs(missingAssets.c_str(), stderr);
    return true;
}
