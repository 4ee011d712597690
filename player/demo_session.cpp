// demo_session.cpp -- records or plays a demo one frame at a time, from static storage only
#include "player/demo_session.h"

DemoSessionRecord DemoSession = kInitialDemoSession;

namespace {

constexpr uint32_t kLowWordBits = 32;

char DemoLine[kDemoLineCapacity];

// A failed write may have left part of a line: the file is cut back after the last whole one, so
// the demo on disk always parses and replays every frame it holds.
void StopRecording() {
    LONG high = static_cast<LONG>(static_cast<uint32_t>(DemoSession.recordedBytes >> kLowWordBits));
    const auto low = static_cast<LONG>(static_cast<uint32_t>(DemoSession.recordedBytes));
    if (SetFilePointer(DemoSession.recordFile, low, &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
        SetEndOfFile(DemoSession.recordFile);
    }
    CloseHandle(DemoSession.recordFile);
    DemoSession.recordFile = nullptr;
    DemoSession.recordStopped = 1;
    DemoSession.stopNotePending = 1;
}

// False when not every byte reached the file.
bool AppendToDemo(const char* bytes, size_t length) {
    DWORD written = 0;
    if (WriteFile(DemoSession.recordFile, bytes, static_cast<DWORD>(length), &written, nullptr) ==
            FALSE ||
        written != length) {
        StopRecording();
        return false;
    }
    DemoSession.recordedBytes += length;
    return true;
}

}  // namespace

void StartDemoRecording(HANDLE file) {
    DemoSession.recordFile = file;
    DemoSession.previous = kDemoNoKeys;
    DemoSession.recordedBytes = 0;
    DemoSession.recordedFrames = 0;
    DemoSession.recordStopped = 0;
    DemoSession.stopNotePending = 0;
    AppendToDemo(kDemoHeader, sizeof kDemoHeader - 1);
}

void AppendDemoHeader(const char* text, size_t length) {
    if (DemoSession.recordFile != nullptr) {
        AppendToDemo(text, length);
    }
}

void StartDemoPlayback(const char* text, size_t size, size_t count) {
    StartDemoReader(text, size, DemoSession.play);
    DemoSession.playCount = count;
    DemoSession.framesSeen = 0;
}

void ExchangeDemoFrame(PlayerInputRecord& input) {
    DemoFrame frame = kDemoNoKeys;
    DemoParseError unused{};
    if (DemoSession.play.text != nullptr && DemoSession.framesSeen < DemoSession.playCount &&
        ReadDemoFrame(DemoSession.play, frame, unused)) {
        InputFromDemoFrame(frame, input);
    }
    ++DemoSession.framesSeen;
    if (DemoSession.recordFile != nullptr) {
        const DemoFrame frame = DemoFrameFromInput(input);
        if (AppendToDemo(DemoLine, FormatDemoLine(frame, DemoSession.previous, DemoLine))) {
            ++DemoSession.recordedFrames;
        }
        DemoSession.previous = frame;
    }
}

void FinishDemoRecording() {
    if (DemoSession.recordFile != nullptr) {
        CloseHandle(DemoSession.recordFile);
        DemoSession.recordFile = nullptr;
    }
}
