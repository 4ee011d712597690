// settings.h -- the player's settings: one record, and one table with a row per setting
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
// read by the input sampling every frame. The values are the table's below.
struct GameSettingsRecord {
    // Virtual-key codes per action; the keys are queried in action order, slot by slot, and a
    // slot holding kNoKey makes no query.
    int32_t keys[kBindableActionCount][kKeysPerAction];
    int32_t alwaysRun;       // running is the default, the run key walks
    int32_t mouseTurn;       // a click in the picture takes the mouse, which then turns
    int32_t mouseInvert;     // motion to the right turns left
    int32_t gamepadEnabled;  // a pad is read when one is connected
    // Hundredths of an angle unit per 100 counts of mouse motion (512 angle units per turn).
    int32_t mouseSensitivity;
    int32_t gamepadDeadzone;   // stick travel (of 32767) that counts as centred
    int32_t gamepadTurnSpeed;  // angle units per frame with the right stick pushed fully aside
    int32_t soundVolume;       // 0..100, every sound
    int32_t musicVolume;       // 0..100 of soundVolume, the music
    int32_t soundCaptions;     // 1: a caption in the picture names each sound heard
    int32_t hudTimer;          // 1: the HUD shows the level's running time
};

enum SettingKind : int32_t {
    kSettingSwitch,      // 0 or 1, written false or true
    kSettingOnOff,       // 0 or 1, written off or on
    kSettingWhole,       // a whole number from `lowest` to `highest`
    kSettingHundredths,  // a decimal number kept in hundredths, from `lowest` to `highest` of them
    kSettingKeys,        // up to kKeysPerAction key names for the action `action`
};

// Whether a frame depends on a setting, and so whether a demo's header carries it.
enum FrameEffect : int32_t {
    kNoFrameEffect,
    kChangesFrames,
    // Carried only away from its default, so that a header recorded at the default stays the one
    // recorded before the setting was added.
    kChangesFramesAwayFromDefault,
};

// One setting: where it is written, what it holds, its default, and how frames depend on it.
struct SettingRow {
    const char* section;  // "" for a setting outside every section
    const char* name;     // within its section
    SettingKind kind;
    int32_t GameSettingsRecord::*value;  // every kind but kSettingKeys
    int32_t action;                      // kSettingKeys
    int32_t lowest;
    int32_t highest;
    int32_t defaultValue;
    int32_t defaultKeys[kKeysPerAction];
    const char* help;  // what the setting does, as --help and a config file's comment say it
    FrameEffect frames;
    // Key lists: the default keys give way where the player binds them to another action.
    bool defaultGivesWay;
};

inline constexpr int32_t kMaxMouseSensitivity = 1000000;
inline constexpr int32_t kMaxGamepadDeadzone = 32000;
inline constexpr int32_t kMaxGamepadTurnSpeed = 64;
inline constexpr int32_t kMaxSoundVolume = 100;

constexpr SettingRow SwitchRow(const char* section, const char* name,
                               int32_t GameSettingsRecord::*value, int32_t defaultValue,
                               const char* help, FrameEffect frames,
                               SettingKind kind = kSettingSwitch) {
    return {section, name, kind, value, 0, 0, 1, defaultValue, {kNoKey, kNoKey}, help,
            frames, false};
}

constexpr SettingRow NumberRow(const char* section, const char* name, SettingKind kind,
                               int32_t GameSettingsRecord::*value, int32_t highest,
                               int32_t defaultValue, const char* help, FrameEffect frames) {
    return {section, name, kind, value, 0, 0, highest, defaultValue, {kNoKey, kNoKey}, help,
            frames, false};
}

constexpr SettingRow KeysRow(const char* name, int32_t action, int32_t first, int32_t second,
                             const char* help, FrameEffect frames = kChangesFrames,
                             bool defaultGivesWay = false) {
    return {"keys", name, kSettingKeys, nullptr, action, 0, 0, 0, {first, second}, help,
            frames, defaultGivesWay};
}

// The settings in the order --help, --print-config and a demo's header list them. With the
// default keys the key queries are exactly W, Up, S, Down, A, D, Left, Right, E, Space, Shift,
// M, Esc, in that order. A new setting is a field of GameSettingsRecord and a row here; the
// command line, the config file, --print-config, the demo header (when it changes frames) and
// the page's settings panel all follow.
inline constexpr SettingRow kSettingRows[] = {
    SwitchRow("", "always-run", &GameSettingsRecord::alwaysRun, 0,
              "running is the default and Shift walks", kChangesFrames),
    KeysRow("forward", kActionForward, 'W', VK_UP, "walk forward"),
    KeysRow("back", kActionBack, 'S', VK_DOWN, "walk back"),
    KeysRow("strafe-left", kActionStrafeLeft, 'A', kNoKey, "step to the left"),
    KeysRow("strafe-right", kActionStrafeRight, 'D', kNoKey, "step to the right"),
    KeysRow("turn-left", kActionTurnLeft, VK_LEFT, kNoKey, "turn to the left"),
    KeysRow("turn-right", kActionTurnRight, VK_RIGHT, kNoKey, "turn to the right"),
    KeysRow("use", kActionUse, 'E', VK_SPACE, "open or close the door right in front of you"),
    KeysRow("run", kActionRun, VK_SHIFT, kNoKey,
            "run while held (walk while held with always-run)"),
    KeysRow("minimap", kActionMinimap, 'M', kNoKey, "switch the minimap on and off"),
    KeysRow("exit", kActionExit, VK_ESCAPE, kNoKey,
            "end the game (the first press lets a taken mouse go)"),
    // N mutes unless the player gives it to another action.
    KeysRow("mute", kActionMute, 'N', kNoKey, "switch the sound off and on", kNoFrameEffect,
            true),
    SwitchRow("mouse", "turn", &GameSettingsRecord::mouseTurn, 1,
              "a click in the picture takes the mouse, which then turns; Esc lets it go",
              kChangesFrames),
    SwitchRow("mouse", "invert", &GameSettingsRecord::mouseInvert, 0,
              "motion to the right turns left", kChangesFrames),
    NumberRow("mouse", "sensitivity", kSettingHundredths, &GameSettingsRecord::mouseSensitivity,
              kMaxMouseSensitivity, 1600,
              "angle units (512 per turn) per 100 counts of mouse motion, in steps of 0.01",
              kChangesFrames),
    SwitchRow("gamepad", "enabled", &GameSettingsRecord::gamepadEnabled, 1,
              "a connected gamepad walks, turns and opens doors", kChangesFrames),
    NumberRow("gamepad", "deadzone", kSettingWhole, &GameSettingsRecord::gamepadDeadzone,
              kMaxGamepadDeadzone, 8000, "stick travel, of 32767, that counts as centred",
              kChangesFrames),
    NumberRow("gamepad", "turn-speed", kSettingWhole, &GameSettingsRecord::gamepadTurnSpeed,
              kMaxGamepadTurnSpeed, 6, "angle units per frame with the right stick fully aside",
              kChangesFrames),
    NumberRow("sound", "volume", kSettingWhole, &GameSettingsRecord::soundVolume, kMaxSoundVolume,
              70, "loudness of every sound, 0 (silent) to 100", kNoFrameEffect),
    NumberRow("sound", "music", kSettingWhole, &GameSettingsRecord::musicVolume, kMaxSoundVolume,
              50, "loudness of the music, 0 to 100 of the volume", kNoFrameEffect),
    SwitchRow("sound", "captions", &GameSettingsRecord::soundCaptions, 0,
              "a caption in the picture names each sound heard, for a second",
              kChangesFramesAwayFromDefault, kSettingOnOff),
    SwitchRow("hud", "timer", &GameSettingsRecord::hudTimer, 0,
              "the level's running time beside the frame rate", kChangesFramesAwayFromDefault,
              kSettingOnOff),
};

inline constexpr int32_t kSettingCount =
    static_cast<int32_t>(sizeof kSettingRows / sizeof kSettingRows[0]);

constexpr GameSettingsRecord SettingsAtDefaults() {
    GameSettingsRecord settings{};
    for (const SettingRow& row : kSettingRows) {
        if (row.kind == kSettingKeys) {
            for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
                settings.keys[row.action][slot] = row.defaultKeys[slot];
            }
        } else {
            settings.*row.value = row.defaultValue;
        }
    }
    return settings;
}

inline constexpr GameSettingsRecord kDefaultGameSettings = SettingsAtDefaults();

extern GameSettingsRecord GameSettings;

// Makes `settings` the engine's: the record, and the help bar naming the keys it binds.
void UseGameSettings(const GameSettingsRecord& settings);

// Whether `virtualKey` is bound to `action` in `settings`.
bool IsBoundIn(const GameSettingsRecord& settings, int32_t action, int32_t virtualKey);
