// demo.h -- demos in the running game: each frame's key queries written out or played back
#pragma once

#include <cstddef>

#include "platform/winapi.h"
#include "player/demo_file.h"
#include "player/input.h"
#include "app/shell_records.h"

// From now on every frame's keys are appended to `file` as one line; the demo header first.
// When a write fails (a full disk) the file is cut back to its last whole line, recording stops
// and a note in the picture says so.
void StartDemoRecording(HANDLE file);
// From now on frames take their keys from `frames` (which must outlive the run) until the last
// one; then the keyboard's own results count again.
void StartDemoPlayback(const DemoFrame* frames, size_t count);

// Between QueryKeys and ApplyKeys: replaces the keyboard's results while a demo plays, appends
// them to the file while one is recorded; does nothing otherwise.
void ExchangeDemoFrame(KeyQueryRecord& keys);

// As the game ends: closes the demo being recorded. The exit code: 0, or 1 after one line on
// stderr when recording stopped early.
int FinishDemoRecording();
