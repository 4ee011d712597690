// mouse_capture.cpp -- takes and lets go of the mouse through raw input, passes its motion on
#include "app/mouse_capture.h"

#include "app/display_mode.h"
#include "player/devices.h"
#include "player/settings.h"

namespace {

// Low and high words of a mouse message's lParam: the client coordinates, signed.
int32_t ClientX(LPARAM lParam) {
    // The cast through int16_t keeps the sign: with lParam 0x0010FFF0, x is -16, not 65520, and y
    // is 16. Points left of or above the client area therefore stay negative and fail the picture
    // test.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(lParam) & 0xFFFFu));
}

int32_t ClientY(LPARAM lParam) {
    return static_cast<int16_t>(
        static_cast<uint16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFFu));
}

// Whether a client point lies on the drawn picture rather than on the border around it. The far
// edges are exclusive: a picture at x = 40 with width 640 holds 40 to 679. When the client size
// cannot be read, the point counts as outside.
bool InPicture(HWND window, int32_t x, int32_t y) {
    RECT client;
    if (GetClientRect(window, &client) == FALSE) {
        return false;
    }
    const PictureFit fit = FitPictureInClient(client);
    return x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
}

// Raw input for the mouse, on or off according to `flags`; RIDEV_REMOVE requires a null target.
bool RegisterMouse(HWND target, DWORD flags) {
    RAWINPUTDEVICE mouse;
    mouse.usUsagePage = kRawMouseUsagePage;
    mouse.usUsage = kRawMouseUsage;
    mouse.dwFlags = flags;
    mouse.hwndTarget = target;
    return RegisterRawInputDevices(&mouse, 1, sizeof mouse) != FALSE;
}

// The cursor stays inside the client area while the mouse is taken.
void ClipToClient(HWND window) {
    RECT client;
    if (GetClientRect(window, &client) == FALSE) {
        return;
    }
    // GetClientRect answers in client coordinates and ClipCursor wants screen ones, so both
    // corners are converted first.
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    const RECT clip{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&clip);
}

// Registration comes first: if it fails, the mouse is not marked as taken and the cursor stays
// visible and free. ShowCursor works on a counter, so each take must be matched by exactly one
// release; the handler ensures this by testing mouseTaken before calling either.
void TakeMouse(HWND window) {
    if (!RegisterMouse(window, 0)) {
        return;
    }
    InputDevices.mouseTaken = 1;
    InputDevices.mouseCounts = 0;
    ShowCursor(FALSE);
    ClipToClient(window);
}

void ReleaseMouse() {
    RegisterMouse(nullptr, RIDEV_REMOVE);
    InputDevices.mouseTaken = 0;
    // Motion counted but not yet used is dropped along with the mouse.
    InputDevices.mouseCounts = 0;
    ShowCursor(TRUE);
    ClipCursor(nullptr);
}

void ReadMotion(LPARAM lParam) {
    RAWINPUT raw;
    UINT size = sizeof raw;
    // Passes on relative mouse motion only. With MOUSE_MOVE_ABSOLUTE set, lLastX is a position and
    // not a step, so adding it up would give a false turn.
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &raw, &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        raw.header.dwType != RIM_TYPEMOUSE ||
        (raw.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) {
        return;
    }
    AddMouseMotion(raw.data.mouse.lLastX);
}

}  // namespace

bool HandleMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool taken = InputDevices.mouseTaken != 0;
    switch (message) {
        case WM_LBUTTONDOWN:
            // A click while the mouse is already taken falls through as an ordinary click, as does
            // one outside the picture or with mouse turning switched off.
            if (!taken && GameSettings.mouseTurn != 0 && InPicture(window, ClientX(lParam), ClientY(lParam))) {
                TakeMouse(window);
                return true;
            }
            return false;
        case WM_INPUT:
            if (taken) {
                ReadMotion(lParam);
            }
            // False even when the motion was used, because the default processing does the
            // system's cleanup for WM_INPUT.
            return false;
        case WM_MOVE:
        case WM_SIZE:
            // The window moved or changed size (fullscreen among them): the cursor follows it.
            if (taken) {
                ClipToClient(window);
            }
            return false;
        case WM_KILLFOCUS:
            if (taken) {
                ReleaseMouse();
            }
            return false;
        case WM_KEYDOWN: {
            const bool exitKey = IsBoundIn(GameSettings, kActionExit, static_cast<int32_t>(wParam));
            if (exitKey && taken) {
                ReleaseMouse();
                // Holding the key down sends more WM_KEYDOWN messages after the mouse is free.
                // This flag lets the return below report them as handled, so one long press does
                // not also act as an exit.
                InputDevices.exitSwallowed = 1;
                return true;
            }
            // The auto-repeat of the exit key that let the mouse go.
            return exitKey && InputDevices.exitSwallowed != 0;
        }
        default:
            return false;
    }
}
