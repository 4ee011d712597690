// display_mode.cpp -- toggles borderless fullscreen and presents the framebuffer to fit
#include "app/display_mode.h"

#include "core/engine_state.h"
#include "core/window_records.h"

namespace {

// Switches the window between framed and borderless fullscreen, and draws the framebuffer at a
// whole-number scale with black bands around it. DisplayMode carries the state between the two:
// toggling stores the mode and rectangles there, and PresentFramebuffer reads them to size its
// area. The fit is worked out afresh for each presentation, so a resized window needs no extra
// step.
int32_t Smaller(int32_t a, int32_t b) {
    return a < b ? a : b;
}

// Bands come out zero or negative when the picture fills or exceeds the area; those are skipped,
// since PatBlt would paint a negative size in the other direction.
void Blacken(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        PatBlt(WindowContext.deviceContext, x, y, width, height, BLACKNESS);
    }
}

void EnterFullscreen() {
    const HWND window = WindowContext.windowHandle;
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    // The framed rectangle is saved before the style and size change, as LeaveFullscreen restores
    // it. If either query fails, the window stays as it is.
    if (GetWindowRect(window, &DisplayMode.windowedRect) == FALSE ||
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) == FALSE) {
        return;
    }
    DisplayMode.screenRect = monitor.rcMonitor;
    DisplayMode.fullscreen = 1;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    const RECT& screen = DisplayMode.screenRect;
    // SWP_FRAMECHANGED makes the new style take effect. The monitor's left and top need not be 0
    // when there are several.
    SetWindowPos(window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

void LeaveFullscreen() {
    const HWND window = WindowContext.windowHandle;
    DisplayMode.fullscreen = 0;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const RECT& frame = DisplayMode.windowedRect;
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

}  // namespace

PictureFit FitPicture(int32_t width, int32_t height) {
    // The tighter direction decides: 1920 x 1080 gives min(6, 4) = 4, so a 1280 x 960 picture at
    // (320, 60). In an area smaller than the framebuffer the offsets turn negative.
    int32_t scale = Smaller(width / kScreenWidth, height / kScreenHeight);
    if (scale < 1) {
        scale = 1;
    }
    const int32_t pictureWidth = kScreenWidth * scale;
    const int32_t pictureHeight = kScreenHeight * scale;
    return PictureFit{scale, (width - pictureWidth) / 2, (height - pictureHeight) / 2,
                      pictureWidth, pictureHeight};
}

void ToggleFullscreen() {
    if (DisplayMode.fullscreen != 0) {
        LeaveFullscreen();
    } else {
        EnterFullscreen();
    }
}

PictureFit FitPictureInClient(const RECT& client) {
    PictureFit fit = FitPicture(client.right - client.left, client.bottom - client.top);
    fit.x = fit.x < 0 ? 0 : fit.x;
    fit.y = fit.y < 0 ? 0 : fit.y;
    return fit;
}

void PresentFramebuffer() {
    RECT area{0, 0, kClientWidth, kClientHeight};
    if (DisplayMode.fullscreen != 0) {
        const RECT& screen = DisplayMode.screenRect;
        // Drawing uses client coordinates, so the monitor's position is dropped and only its size
        // kept.
        area = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    } else if (GetClientRect(WindowContext.windowHandle, &area) == FALSE) {
        area = RECT{0, 0, kClientWidth, kClientHeight};
    }
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    const PictureFit fit = FitPictureInClient(area);
    // Nothing else paints the client area, so the bands around the picture are painted here.
    Blacken(0, 0, width, fit.y);
    // Top and bottom bands span the full width and the side bands only the picture's height, so
    // none overlap.
    Blacken(0, fit.y + fit.height, width, height - fit.y - fit.height);
    Blacken(0, fit.y, fit.x, fit.height);
    Blacken(fit.x + fit.width, fit.y, width - fit.x - fit.width, fit.height);
    StretchDIBits(WindowContext.deviceContext, fit.x, fit.y, fit.width, fit.height, 0, 0,
                  kScreenWidth, kScreenHeight, Framebuffer, &PresentInfo, DIB_RGB_COLORS, SRCCOPY);
}
