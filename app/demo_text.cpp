// demo_text.cpp -- one reader of demo files for the game and murvo-shot: check, keep, play
#include "app/demo_text.h"

#include <string_view>
#include <utility>

#include "app/demo_check.h"
#include "core/printable_text.h"
#include "player/demo_file.h"
#include "player/demo_session.h"

namespace {

// The demo that plays, and its frames; they live until the process ends.
std::string KeptText;
size_t KeptFrames = 0;

}  // namespace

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
