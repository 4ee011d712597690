// screenshot.cpp -- writes the requested frame to a PNG that never replaces a file, notes it
#include "app/screenshot.h"

#include <cstddef>
#include <cstdio>

#include "app/screen_note.h"
#include "app/screenshot_png.h"
#include "core/engine_state.h"
#include "platform/winapi.h"

namespace {

constexpr int32_t kNameCapacity = 40;
// murvo3d-YYYYMMDD-HHMMSS.png, then -2 ... -99 before .png when a name is taken.
constexpr int32_t kLastSuffix = 99;
// Creates the file only when no file of that name exists, so nothing is ever overwritten.
HANDLE CreateNewFile(char* name, const SYSTEMTIME& time) {
    for (int32_t suffix = 1; suffix <= kLastSuffix; ++suffix) {
        char tail[8] = ".png";
        if (suffix > 1) {
            std::snprintf(tail, sizeof tail, "-%d.png", static_cast<int>(suffix));
        }
        std::snprintf(name, kNameCapacity, "murvo3d-%04u%02u%02u-%02u%02u%02u%s",
                      unsigned{time.wYear} % 10000u, unsigned{time.wMonth} % 100u,
                      unsigned{time.wDay} % 100u, unsigned{time.wHour} % 100u,
                      unsigned{time.wMinute} % 100u, unsigned{time.wSecond} % 100u, tail);
        const HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// A file that could not be written whole is removed again.
bool SaveFramebuffer(char* name) {
    size_t size = 0;
    const uint8_t* png = EncodeScreenshotPng(Framebuffer, size);
    if (png == nullptr) {
        return false;
    }
    SYSTEMTIME time;
    GetLocalTime(&time);
    const HANDLE file = CreateNewFile(name, time);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool whole = WriteFile(file, png, static_cast<DWORD>(size), &written, nullptr) != FALSE &&
                       written == size;
    const bool closed = CloseHandle(file) != FALSE;
    if (!whole || !closed) {
        DeleteFileA(name);
        return false;
    }
    return true;
}

}  // namespace

void RequestScreenshot() {
    Screenshot.requested = 1;
}

void TakeRequestedScreenshot() {
    if (Screenshot.requested == 0) {
        return;
    }
    Screenshot.requested = 0;
    char name[kNameCapacity];
    char note[kNameCapacity + 8];
    if (SaveFramebuffer(name)) {
        std::snprintf(note, sizeof note, "Saved %s", name);
    } else {
        std::snprintf(note, sizeof note, "Screenshot failed");
    }
    ShowScreenNote(note);
}
