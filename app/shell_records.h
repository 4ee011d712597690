// shell_records.h -- the program-wide records of the shell's additions: display mode, screenshot,
// the note over the picture, the demo file being recorded, how the game was started
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"
#include "platform/winapi.h"

struct DisplayModeRecord {
    int32_t fullscreen;  // 1 while the window covers its monitor without a frame
    RECT windowedRect;   // the outer rectangle to go back to
    RECT screenRect;     // the monitor the window covers while fullscreen
};

inline constexpr DisplayModeRecord kInitialDisplayMode{0, RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0}};
extern DisplayModeRecord DisplayMode;

struct ScreenshotRecord {
    int32_t requested;  // F12 was pressed; the next frame is saved
};

inline constexpr ScreenshotRecord kInitialScreenshot{0};
extern ScreenshotRecord Screenshot;

inline constexpr int32_t kScreenNoteCapacity = 128;
inline constexpr uint32_t kScreenNoteMs = 1000;

struct ScreenNoteRecord {
    int32_t shown;  // the note is drawn until tick + kScreenNoteMs
    uint32_t tick;
    char text[kScreenNoteCapacity];
};

inline constexpr ScreenNoteRecord kInitialScreenNote{0, 0, {}};
extern ScreenNoteRecord ScreenNote;

// The longest path of a demo file that is recorded, its terminating zero included.
inline constexpr size_t kDemoPathCapacity = 4160;

// The demo file of --record: written to `temporary` beside `path`, moved over `path` as the game
// ends, so a demo that was there stays whole until the new one is.
struct DemoOutputRecord {
    char path[kDemoPathCapacity];       // empty while no demo file is recorded
    char temporary[kDemoPathCapacity];
};

inline constexpr DemoOutputRecord kInitialDemoOutput{{}, {}};
extern DemoOutputRecord DemoOutput;

// How the game was started. With no argument it runs as specified, window or not; with any, a
// game that cannot open its window has not started and ends with exit code 1.
struct ShellStartRecord {
    int32_t argumentsGiven;
};

inline constexpr ShellStartRecord kInitialShellStart{0};
extern ShellStartRecord ShellStart;
