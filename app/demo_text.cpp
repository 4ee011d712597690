// demo_text.cpp -- one reader of demo files for the game and murvo-shot: check, keep, play
#include "app/demo_text.h"

#include <string_view>
#include <utility>

#include "app/demo_check.h"
#include "core/printable_text.h"
#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/demo_session.h"
#include "world/asset_file.h"

namespace {

constexpr DWORD kReadChunk = 65536;
constexpr size_t kMiB = 1024 * 1024;

// The demo that plays, and its frames; they live until the process ends.
std::string KeptText;
size_t KeptFrames = 0;

}  // namespace

// Room for the largest demo is asked for at once: only the pages the file fills are used, and
// the text is never copied to grow.
bool ReadDemoFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    const HANDLE file = OpenAssetFile(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read the demo file " + Quoted(path);
        return false;
    }
    bytes.reserve(limit);
    char chunk[kReadChunk];
    DWORD got = 0;
    bool ok = true;
    while (ok) {
        if (ReadFile(file, chunk, kReadChunk, &got, nullptr) == FALSE) {
            error = "cannot read the demo file " + Quoted(path);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + got > limit) {
            error = "the demo file " + Quoted(path) + " is larger than " +
                    std::to_string(limit / kMiB) + " MiB";
            ok = false;
        } else {
            bytes.append(chunk, got);
        }
    }
    CloseHandle(file);
    return ok;
}

bool KeepDemoText(std::string&& text, const char* program, std::string& error) {
    size_t count = 0;
    DemoParseError parseError{};
    if (!ParseDemoText(text.data(), text.size(), nullptr, 0, count, parseError)) {
        error = "line " + std::to_string(parseError.line) + " column " +
                std::to_string(parseError.column) + ": " + parseError.reason + " " +
                Quoted(std::string_view(text).substr(parseError.wordOffset, parseError.wordLength));
        return false;
    }
    KeptText = std::move(text);
    KeptFrames = count;
    ExpectDemoHeader(KeptText.data(), KeptText.size(), program);
    return true;
}

size_t KeptDemoFrames() {
    return KeptFrames;
}

void PlayKeptDemo(size_t frames) {
    if (KeptFrames == 0) {
        return;
    }
    StartDemoPlayback(KeptText.data(), KeptText.size(), frames < KeptFrames ? frames : KeptFrames);
}
