// game_setup.cpp -- opens or reads the demo file and enters the level folder, before start-up
#include "app/game_setup.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/asset_watch.h"
#include "app/demo_check.h"
#include "app/demo_output.h"
#include "app/demo_text.h"
#include "app/timedemo.h"
#include "core/printable_text.h"
#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/settings.h"
#include "world/asset_file.h"

namespace {

constexpr DWORD kReadChunk = 65536;

// The longest working directory a relative demo path is resolved against.
constexpr DWORD kMaxStartFolder = 4096;

// The example level's folder, which the full build makes: the path ends in examples/demo, with
// either separator and a trailing one allowed.
bool IsDemoFolder(std::string path) {
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const std::string demo = "examples/demo";
    return path == demo || (path.size() > demo.size() && path.ends_with("/" + demo));
}

// Absolute: "C:\x", "\x" or "\\server\x" on Windows, "/x" elsewhere.
bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
           (path.size() >= 2 && path[1] == ':');
}

// Room for the largest demo is asked for at once: only the pages the file fills are used, and
// the text is never copied to grow.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    const HANDLE file = OpenAssetFile(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read the demo file " + Quoted(path);
        return false;
    }
    bytes.reserve(kMaxDemoBytes);
    char chunk[kReadChunk];
    DWORD got = 0;
    bool ok = true;
    while (ok) {
        if (ReadFile(file, chunk, kReadChunk, &got, nullptr) == FALSE) {
            error = "cannot read the demo file " + Quoted(path);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + got > kMaxDemoBytes) {
            error = "the demo file " + Quoted(path) + " is larger than " +
                    std::to_string(kMaxDemoMiB) + " MiB";
            ok = false;
        } else {
            bytes.append(chunk, got);
        }
    }
    CloseHandle(file);
    return ok;
}

bool LoadDemo(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) {
        return false;
    }
    if (!KeepDemoText(std::move(text), "murvo3d", error)) {
        error = Quoted(path) + " " + error;
        return false;
    }
    return true;
}

}  // namespace

bool PrepareGame(const GameCommandLine& options, std::string& error) {
    GameSettings = options.settings;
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
    std::string recordPath = options.recordPath;
    if (!recordPath.empty() && !options.folder.empty() && !IsAbsolutePath(recordPath)) {
        char start[kMaxStartFolder];
        const DWORD length = GetCurrentDirectoryA(sizeof start, start);
        if (length == 0 || length >= sizeof start) {
            error = "cannot tell the working directory for the demo file " + Quoted(recordPath);
            return false;
        }
        recordPath = std::string(start, length) + "\\" + recordPath;
    }
    if (!options.folder.empty() && SetCurrentDirectoryA(options.folder.c_str()) == FALSE) {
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
    return true;
}
