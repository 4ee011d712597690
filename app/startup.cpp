// startup.cpp -- the fixed start-up order, the window class and window, the window procedure
#include "app/startup.h"

#include "app/display_mode.h"
#include "app/level_chain.h"
#include "app/mouse_capture.h"
#include "app/quick_save_slot.h"
#include "app/screenshot.h"
#include "app/shell_records.h"
#include "core/window_records.h"
#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "overlay/hud.h"
#include "player/settings.h"
#include "sound/audio_out.h"
#include "sound/mixer.h"
#include "sound/sound_bank.h"
#include "sound/sound_events.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// Brings the engine up in a fixed order and answers the window's messages. StartUp needs
// GameSettings to be filled already; it prepares textures and level, then the window, then sound,
// and sets the frame clocks last. Windows calls WindowProc while the window is still being
// created, so the state it reads must be ready by then. Each message is offered to the mouse, the
// exit check and HandleGameKey in turn, and what none of them takes gets the default processing.
constexpr int kWindowX = 100;
constexpr int kWindowY = 50;

// F11 and Alt+Enter switch fullscreen, F12 takes a screenshot, F5 saves the game and F9 loads
// it, the mute keys switch the sound off and on: once per press, not per repeat.
// The character that Alt+Enter also makes is swallowed: the default processing would take it
// for a menu key that no menu has, and beep.
bool HandleGameKey(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool altDown = (lParam & kKeyAltDownFlag) != 0;
    // Stands before the repeat check, so the characters made by holding Alt+Enter down are
    // swallowed too.
    if (message == WM_SYSCHAR && wParam == '\r' && altDown) {
        return true;
    }
    if ((lParam & kKeyRepeatFlag) != 0) {
        return false;
    }
    // With Alt held, Windows reports Enter as WM_SYSKEYDOWN, while a plain F11 comes as
    // WM_KEYDOWN.
    const bool altEnter = message == WM_SYSKEYDOWN && wParam == VK_RETURN && altDown;
    if ((message == WM_KEYDOWN && wParam == VK_F11) || altEnter) {
        ToggleFullscreen();
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_F12) {
        RequestScreenshot();
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_F5) {
        QuickSaveGame();
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_F9) {
        QuickLoadGame();
        return true;
    }
    // Tested after the fixed keys, so a mute binding on F5, F9, F11 or F12 would not be reached.
    if (message == WM_KEYDOWN && IsBoundIn(GameSettings, kActionMute, static_cast<int32_t>(wParam))) {
        ToggleMute();
        return true;
    }
    return false;
}

}  // namespace

void StartUp() {
    // Windows expects a matching timeEndPeriod with the same value, hence the shared constant.
    timeBeginPeriod(kTimerPeriodMs);
    HudOptions.timer = GameSettings.hudTimer != 0 ? 1 : 0;
    BuildTrigTables();
    GenerateTextures();
    LoadTexturePack();
    // Comes after both the generated textures and the pack, so the columns are rebuilt from what
    // the two have left.
    RebuildTextureColumns();
    LoadMapFile();
    EnterStartLevel();
    ResumeQuickSave();

    WindowContext.moduleHandle = GetModuleHandleA(nullptr);

    // The structure starts uninitialised, so every field has to be assigned, the unused ones as
    // well.
    WNDCLASSEXA windowClass;
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = WindowContext.moduleHandle;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Without a background brush Windows does not erase the client area before painting, which
    // would flicker between frames.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    windowClass.hIconSm = nullptr;
    RegisterClassExA(&windowClass);

    RECT frame;
    frame.left = 0;
    frame.top = 0;
    frame.right = kClientWidth;
    frame.bottom = kClientHeight;
    // Grows the rectangle outwards from the client size. With an 8 pixel border on both sides,
    // left becomes -8 and right kClientWidth + 8, so the width has to be taken as right - left.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);

    WindowContext.windowHandle =
        CreateWindowExA(0, windowClassName, windowTitle, WS_OVERLAPPEDWINDOW, kWindowX, kWindowY,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                        WindowContext.moduleHandle, nullptr);
    ShowWindow(WindowContext.windowHandle, SW_SHOWNORMAL);
    UpdateWindow(WindowContext.windowHandle);
    WindowContext.deviceContext = GetDC(WindowContext.windowHandle);

    GenerateSounds();
    LoadSoundFiles();
    WatchSoundCauses();
    OpenAudio();

    // Read after all loading, so that the first frame does not count the start-up time as its own.
    const uint32_t startTick = GetTickCount();
    FrameClock.lastFrameTick = startTick;
    FrameClock.fpsTick = startTick;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandleMouseMessage(window, message, wParam, lParam)) {
        return 0;
    }
    // Decided before HandleGameKey, so a key bound to exit ends the game even if it is also one of
    // the fixed keys.
    const bool exitKey = message == WM_KEYDOWN &&
                         IsBoundIn(GameSettings, kActionExit, static_cast<int32_t>(wParam));
    if (message == WM_DESTROY || exitKey) {
        PostQuitMessage(0);
        FrameClock.running = 0;
        return 0;
    }
    if (HandleGameKey(message, wParam, lParam)) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
