// shell_records.h -- the program-wide records of the shell's additions: display mode, screenshot, level origin
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi.h"

struct DisplayModeRecord {
    int32_t fullscreen;  // 1 while the window covers its monitor without a frame
    RECT windowedRect;   // the outer rectangle to go back to
    RECT screenRect;     // the monitor the window covers while fullscreen
};

inline constexpr DisplayModeRecord kInitialDisplayMode{0, RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0}};
extern DisplayModeRecord DisplayMode;

inline constexpr int32_t kScreenshotNoteCapacity = 48;
inline constexpr uint32_t kScreenshotNoteMs = 1000;

struct ScreenshotRecord {
    int32_t requested;   // F12 was pressed; the next frame is saved
    int32_t noteShown;   // the note is drawn until noteTick + kScreenshotNoteMs
    uint32_t noteTick;
    char note[kScreenshotNoteCapacity];
};

inline constexpr ScreenshotRecord kInitialScreenshot{0, 0, 0, {}};
extern ScreenshotRecord Screenshot;

// Where the level that plays came from, for the browser page's note on a broken level.
struct LevelOriginRecord {
    int32_t fromFile;  // 1: the level file; 0: the built-in level (no file, or a rejected one)
};

inline constexpr LevelOriginRecord kInitialLevelOrigin{0};
extern LevelOriginRecord LevelOrigin;
