// demo_output.cpp -- records into an exclusive temporary beside the demo, renamed over it at the end
#include "app/demo_output.h"

#include <cstdio>
#include <cstring>

#include "app/shell_records.h"
#include "core/printable_text.h"
#include "platform/winapi.h"
#include "player/demo_session.h"

namespace {

// Names tried for the temporary; each is taken only when no file (and no link) has it.
constexpr int kTemporaryAttempts = 100;

// ".NAME.tmp-K" in the folder of `path`, separated by either slash.
bool TemporaryName(const std::string& path, int attempt, std::string& temporary) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    temporary = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp-" +
                std::to_string(attempt);
    return temporary.size() < kDemoPathCapacity && nameStart < path.size();
}

// A folder of that name would refuse the rename only as the game ends: it is refused now. It is
// entered to tell, and the working directory restored.
bool IsFolder(const std::string& path) {
    char here[kDemoPathCapacity];
    const DWORD length = GetCurrentDirectoryA(sizeof here, here);
    if (length == 0 || length >= sizeof here || SetCurrentDirectoryA(path.c_str()) == FALSE) {
        return false;
    }
    SetCurrentDirectoryA(here);
    return true;
}

}  // namespace

bool OpenDemoOutput(const std::string& path, const std::string& shownPath, std::string& error) {
    error = "cannot create the demo file " + Quoted(shownPath);
    if (path.size() >= kDemoPathCapacity || IsFolder(path)) {
        return false;
    }
    std::string temporary;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        if (!TemporaryName(path, attempt, temporary)) {
            return false;
        }
        const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            std::memcpy(DemoOutput.path, path.c_str(), path.size() + 1);
            std::memcpy(DemoOutput.temporary, temporary.c_str(), temporary.size() + 1);
            StartDemoRecording(file);
            error.clear();
            return true;
        }
    }
    return false;
}

void DiscardDemoOutput() {
    if (DemoOutput.path[0] == '\0') {
        return;
    }
    FinishDemoRecording();
    DeleteFileA(DemoOutput.temporary);
    DemoOutput = kInitialDemoOutput;
}

bool PlaceDemoOutput() {
    if (DemoOutput.path[0] == '\0') {
        return true;
    }
    FinishDemoRecording();
    const bool placed =
        MoveFileExA(DemoOutput.temporary, DemoOutput.path, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!placed) {
        std::fprintf(stderr, "murvo3d: cannot replace the demo file %s; the recording is in %s\n",
                     Quoted(DemoOutput.path).c_str(), Quoted(DemoOutput.temporary).c_str());
    }
    DemoOutput = kInitialDemoOutput;
    return placed;
}
