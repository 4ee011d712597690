// demo_session.h -- demos in the running game: each frame's input record written out or played back
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/input_record.h"

struct DemoSessionRecord {
    HANDLE recordFile;            // null while not recording
    DemoReader play;              // the demo that plays; its text is null while none plays
    size_t playCount;             // the frames it plays
    size_t framesSeen;            // frames that have passed through ExchangeDemoFrame
    DemoFrame previous;           // the frame before, for the shortest line
    uint64_t recordedBytes;       // the header and the whole lines written so far
    size_t recordedFrames;        // the frames in those lines
    int32_t recordStopped;        // 1 once a write failed: the file ends after its last whole line
    int32_t stopNotePending;      // 1 until the shell has shown that recording stopped
};

inline constexpr DemoSessionRecord kInitialDemoSession{
    nullptr, DemoReader{nullptr, 0, 0, 0, 0}, 0, 0, kDemoNoKeys, 0, 0, 0, 0};
extern DemoSessionRecord DemoSession;

// From now on every frame's input is appended to `file` as one line; the demo header first.
// When a write fails (a full disk) the file is cut back to its last whole line and recording
// stops: recordStopped and stopNotePending are set.
void StartDemoRecording(HANDLE file);
// Appends `length` bytes of header lines to the demo being recorded, before its first frame.
void AppendDemoHeader(const char* text, size_t length);
// From now on the first `count` frames take their input from the demo `text`, which must outlive
// the run and hold that many frames that parse; then the player's own keys and devices count
// again. Each frame is read from its line as it comes.
void StartDemoPlayback(const char* text, size_t size, size_t count);

// Between sampling and applying the input: replaces it while a demo plays, appends it to the
// file while one is recorded; does nothing otherwise.
void ExchangeDemoFrame(PlayerInputRecord& input);

// As the game ends: closes the demo being recorded.
void FinishDemoRecording();
