// game_setup.cpp -- opens or reads the demo file and enters the level folder, before start-up
#include "app/game_setup.h"

#include <string>
#include <vector>

#include "app/asset_watch.h"
#include "app/demo_check.h"
#include "app/timedemo.h"
#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/demo_session.h"
#include "player/settings.h"
#include "world/asset_file.h"

namespace {

// Far above any demo worth watching: about four days of frames.
constexpr size_t kBytesPerMiB = 1024u * 1024u;
constexpr size_t kMaxDemoMiB = 64;
constexpr size_t kMaxDemoBytes = kMaxDemoMiB * kBytesPerMiB;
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

// The frames of the demo being played; they live until the process ends.
std::vector<DemoFrame> PlayedFrames;

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    const HANDLE file = OpenAssetFile(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read the demo file '" + path + "'";
        return false;
    }
    char chunk[kReadChunk];
    DWORD got = 0;
    bool ok = true;
    while (ok) {
        if (ReadFile(file, chunk, kReadChunk, &got, nullptr) == FALSE) {
            error = "cannot read the demo file '" + path + "'";
            ok = false;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + got > kMaxDemoBytes) {
            error = "the demo file '" + path + "' is larger than " + std::to_string(kMaxDemoMiB) +
                    " MiB";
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
    size_t count = 0;
    DemoParseError parseError{};
    if (!ParseDemoText(text.data(), text.size(), nullptr, 0, count, parseError)) {
        error = "'" + path + "' line " + std::to_string(parseError.line) + " column " +
                std::to_string(parseError.column) + ": " + parseError.reason + " '" +
                text.substr(parseError.wordOffset, parseError.wordLength) + "'";
        return false;
    }
    PlayedFrames.assign(count, kDemoNoKeys);
    ParseDemoText(text.data(), text.size(), PlayedFrames.data(), count, count, parseError);
    ExpectDemoHeader(text.data(), text.size(), "murvo3d");
    return true;
}

}  // namespace

bool PrepareGame(const GameCommandLine& options, std::string& error) {
    UseGameSettings(options.settings);
    const std::string& demoPath = options.playPath.empty() ? options.timedemoPath : options.playPath;
    if (!demoPath.empty() && !LoadDemo(demoPath, error)) {
        return false;
    }
    if (!options.timedemoPath.empty() && PlayedFrames.empty()) {
        error = "the demo file '" + options.timedemoPath + "' holds no frame to time";
        return false;
    }
    // The folder is entered before the demo file is made, so a folder that cannot be entered
    // leaves an existing demo as it was; the demo's path still counts from where the game started.
    std::string recordPath = options.recordPath;
    if (!recordPath.empty() && !options.folder.empty() && !IsAbsolutePath(recordPath)) {
        char start[kMaxStartFolder];
        const DWORD length = GetCurrentDirectoryA(sizeof start, start);
        if (length == 0 || length >= sizeof start) {
            error = "cannot tell the working directory for the demo file '" + recordPath + "'";
            return false;
        }
        recordPath = std::string(start, length) + "\\" + recordPath;
    }
    if (!options.folder.empty() && SetCurrentDirectoryA(options.folder.c_str()) == FALSE) {
        error = "cannot enter the folder '" + options.folder + "'";
        if (IsDemoFolder(options.folder)) {
            error += " (the build makes the demo level: cmake --build --preset default, or scripts/run-game.sh)";
        }
        return false;
    }
    if (!recordPath.empty()) {
        const HANDLE recordFile = CreateFileA(recordPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (recordFile == INVALID_HANDLE_VALUE) {
            error = "cannot create the demo file '" + options.recordPath + "'";
            return false;
        }
        StartDemoRecording(recordFile);
    }
    if (!demoPath.empty()) {
        StartDemoPlayback(PlayedFrames.data(), PlayedFrames.size());
    }
    if (!options.timedemoPath.empty()) {
        StartTimedemo(PlayedFrames.size(), false, true);
    }
    if (options.watch) {
        StartAssetWatch();
    }
    return true;
}
