// web_demo.cpp -- the browser page's runs: recorded and played through the game's own demo files
#include "app/web_demo.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/demo_output.h"
#include "app/demo_text.h"
#include "app/shell_records.h"
#include "app/web_exports.h"
#include "core/printable_text.h"

namespace {

// Lets the browser page record a run into a demo file or play one back. The page writes a path
// into the shared text buffer, then calls WebRecordRun or WebPlayRun, which return null or a
// message kept in `Run` until the next refusal. WebRunFile later tells the page which file to
// fetch.
struct WebRunRecord {
    char placed[kDemoPathCapacity];  // where the recording goes as the game ends
    char message[kMaxMessageBytes];
};

WebRunRecord Run;

std::string PathFromPage() {
    const char* text = WebTextBuffer();
    return std::string(text, strnlen(text, kWebTextBytes));
}

const char* Refused(const std::string& reason) {
    std::snprintf(Run.message, sizeof Run.message, "%s", reason.c_str());
    return Run.message;
}

}  // namespace

EMSCRIPTEN_KEEPALIVE const char* WebRecordRun() {
    const std::string path = PathFromPage();
    std::string error;
    // The length is tested first, so a path too long for `placed` opens no output; `error` is then
    // still empty, which selects the fixed message.
    if (path.size() >= sizeof Run.placed || !OpenDemoOutput(path, path, error)) {
        return Refused(error.empty() ? "the run's file name is too long" : error);
    }
    std::memcpy(Run.placed, path.c_str(), path.size() + 1);
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* WebPlayRun() {
    std::string text;
    std::string error;
    if (!ReadDemoFile(PathFromPage(), kWebRunBytes, text, error) ||
        !KeepDemoText(std::move(text), "murvo3d", error)) {
        return Refused(error);
    }
    PlayKeptDemo(KeptDemoFrames());
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* WebRunFile() {
    // While DemoOutput.path is set, the data is in the temporary file; once it is empty, `placed`
    // answers, which is "" if no recording was opened.
    return DemoOutput.path[0] != '\0' ? DemoOutput.temporary : Run.placed;
}
