// input.cpp -- keyboard and device sampling: the one player file that asks the platform for keys
#include "player/input.h"

#include <cstdint>

#include "core/engine_state.h"
#include "core/window_records.h"
#include "platform/winapi.h"
#include "player/devices.h"

PlayerInputFramesRecord PlayerInput = kInitialPlayerInput;

namespace {

bool IsDown(SHORT state) {
    return (static_cast<uint16_t>(state) & kKeyDownBit) != 0;
}

bool WasPressed(SHORT state) {
    return (static_cast<uint16_t>(state) & kKeyPressedBit) != 0;
}

uint8_t Flag(bool set) {
    return set ? 1 : 0;
}

}  // namespace

void SampleInput(PlayerInputRecord& input) {
    const bool focused = GetForegroundWindow() == WindowContext.windowHandle;
    input = PlayerInputRecord{};
    input.focused = Flag(focused);
    bool minimapDown = false;
    bool exitDown = false;
    bool minimapPressed = false;
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        bool down = false;
        for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
            const int32_t key = GameSettings.keys[action][slot];
            if (key == kNoKey) {
                continue;
            }
            const SHORT state = GetAsyncKeyState(key);
            down = down || IsDown(state);
            if (action == kActionMinimap) {
                minimapPressed = minimapPressed || WasPressed(state);
            }
        }
        if (action == kActionMinimap) {
            minimapDown = down;
        }
        if (action == kActionExit) {
            exitDown = down;
        }
        input.held[action] = Flag(focused && down);
    }
    input.held[kActionMinimap] = Flag(minimapDown);
    input.minimapPressed = Flag(focused && minimapPressed);
    if (focused) {
        SampleDevices(input);
    }
    if (focused && GameSettings.alwaysRun != 0) {
        input.held[kActionRun] ^= 1;
    }
    // The exit key that let the mouse go ends nothing until it is released.
    if (InputDevices.exitSwallowed != 0) {
        if (!exitDown) {
            InputDevices.exitSwallowed = 0;
        }
        input.held[kActionExit] = 0;
    }
}

void ApplyInput() {
    const PlayerInputRecord& input = PlayerInput.current;
    InputState.forward = input.held[kActionForward];
    InputState.backward = input.held[kActionBack];
    InputState.strafeLeft = input.held[kActionStrafeLeft];
    InputState.strafeRight = input.held[kActionStrafeRight];
    InputState.turnLeft = input.held[kActionTurnLeft];
    InputState.turnRight = input.held[kActionTurnRight];
    InputState.use = input.held[kActionUse];
    InputState.run = input.held[kActionRun];
    if (MinimapStarted()) {
        InputState.minimapVisible ^= 1;
    }
    if (input.held[kActionExit] != 0) {
        FrameClock.running = 0;
    }
}

bool UseStarted() {
    return PlayerInput.current.held[kActionUse] != 0 && PlayerInput.previous.held[kActionUse] == 0;
}

// Windows sets the pressed bit of a held key again with every auto-repeat, so only a press that
// follows a frame with the key up counts: once per physical press on every platform.
bool MinimapStarted() {
    return PlayerInput.current.minimapPressed != 0 &&
           PlayerInput.previous.held[kActionMinimap] == 0;
}
