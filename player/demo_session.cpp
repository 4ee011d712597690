// demo_session.cpp -- records or plays a demo one frame at a time, from static storage only
#include "player/demo_session.h"

DemoSessionRecord DemoSession = kInitialDemoSession;

namespace {

char DemoLine[kDemoLineCapacity];

void WriteBytes(HANDLE file, const char* bytes, size_t length) {
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

void StartDemoRecording(HANDLE file) {
    DemoSession.recordFile = file;
    DemoSession.previous = kDemoNoKeys;
    WriteBytes(file, kDemoHeader, sizeof kDemoHeader - 1);
}

void StartDemoPlayback(const DemoFrame* frames, size_t count) {
    DemoSession.playFrames = frames;
    DemoSession.playCount = count;
    DemoSession.framesSeen = 0;
}

void ExchangeDemoFrame(PlayerInputRecord& input) {
    if (DemoSession.playFrames != nullptr && DemoSession.framesSeen < DemoSession.playCount) {
        InputFromDemoFrame(DemoSession.playFrames[DemoSession.framesSeen], input);
    }
    ++DemoSession.framesSeen;
    if (DemoSession.recordFile != nullptr) {
        const DemoFrame frame = DemoFrameFromInput(input);
        WriteBytes(DemoSession.recordFile, DemoLine,
                   FormatDemoLine(frame, DemoSession.previous, DemoLine));
        DemoSession.previous = frame;
    }
}
