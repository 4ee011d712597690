// settings.h -- the player's settings: key bindings, always-run, mouse and pad, in one record
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// What the player can ask for; the bindings and the input record are indexed by these.
enum InputAction : int32_t {
    kActionForward,
    kActionBack,
    kActionStrafeLeft,
    kActionStrafeRight,
    kActionTurnLeft,
    kActionTurnRight,
    kActionUse,
    kActionRun,
    kActionMinimap,
    kActionExit,
    kInputActionCount,
    // Acts on its key's message, never through a key query, so the queries stay the thirteen.
    kActionMute = kInputActionCount,
    kBindableActionCount,
};

inline constexpr int32_t kKeysPerAction = 2;
// A binding slot without a key.
inline constexpr int32_t kNoKey = 0;

// Filled by the command line and the config file on the desktop, by the page in the browser;
// read by the input sampling every frame.
struct GameSettingsRecord {
    // Virtual-key codes per action; the keys are queried in action order, slot by slot, and a
    // slot holding kNoKey makes no query.
    int32_t keys[kBindableActionCount][kKeysPerAction];
    uint8_t alwaysRun;       // running is the default, the run key walks
    uint8_t mouseTurn;       // a click in the picture takes the mouse, which then turns
    uint8_t mouseInvert;     // motion to the right turns left
    uint8_t gamepadEnabled;  // a pad is read when one is connected
    // Hundredths of an angle unit per 100 counts of mouse motion (512 angle units per turn).
    int32_t mouseSensitivity;
    int32_t gamepadDeadzone;   // stick travel (of 32767) that counts as centred
    int32_t gamepadTurnSpeed;  // angle units per frame with the right stick pushed fully aside
    int32_t soundVolume;       // 0..100, every sound
    int32_t musicVolume;       // 0..100 of soundVolume, the music
    int32_t soundCaptions;     // 1: a caption in the picture names each sound heard
    int32_t hudTimer;          // 1: the HUD shows the level's running time
};

inline constexpr int32_t kMaxMouseSensitivity = 1000000;
inline constexpr int32_t kMaxGamepadDeadzone = 32000;
inline constexpr int32_t kMaxGamepadTurnSpeed = 64;
inline constexpr int32_t kMaxSoundVolume = 100;

// With these bindings the key queries are exactly W, Up, S, Down, A, D, Left, Right, E, Space,
// Shift, M, Esc, in that order.
inline constexpr GameSettingsRecord kDefaultGameSettings{
    {{'W', VK_UP},
     {'S', VK_DOWN},
     {'A', kNoKey},
     {'D', kNoKey},
     {VK_LEFT, kNoKey},
     {VK_RIGHT, kNoKey},
     {'E', VK_SPACE},
     {VK_SHIFT, kNoKey},
     {'M', kNoKey},
     {VK_ESCAPE, kNoKey},
     {'N', kNoKey}},
    0,
    1,
    0,
    1,
    1600,
    8000,
    6,
    70,
    50,
    0,
    0,
};

extern GameSettingsRecord GameSettings;

// Whether `virtualKey` is bound to `action` in `settings`.
bool IsBoundIn(const GameSettingsRecord& settings, int32_t action, int32_t virtualKey);
