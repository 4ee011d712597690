// demo.cpp -- records or plays a demo one frame at a time, from static storage only
#include "app/demo.h"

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

void ExchangeDemoFrame(KeyQueryRecord& keys) {
    if (DemoSession.playFrames != nullptr && DemoSession.framesSeen < DemoSession.playCount) {
        KeysFromDemoFrame(DemoSession.playFrames[DemoSession.framesSeen], keys);
        keys.focused = 1;
    }
    ++DemoSession.framesSeen;
    if (DemoSession.recordFile != nullptr) {
        // Keys pressed for another window did nothing, and are recorded as nothing.
        const DemoFrame frame = keys.focused != 0 ? DemoFrameFromKeys(keys) : kDemoNoKeys;
        WriteBytes(DemoSession.recordFile, DemoLine,
                 FormatDemoLine(frame, DemoSession.previous, DemoLine));
        DemoSession.previous = frame;
    }
}
