// devices.cpp -- mouse motion and the pad (XInput, loaded at run time) into the input record
#include "player/devices.h"

#include "player/settings.h"

InputDevicesRecord InputDevices = kInitialInputDevices;

namespace {

constexpr int64_t kStickMax = 32767;
// How far a trigger (0..255) must be pulled to count, as XInput's own threshold.
constexpr BYTE kTriggerThreshold = 30;
// A missing pad is looked for again after this many frames (about a second): asking XInput for
// a pad that is not there is slow on some systems.
constexpr uint32_t kPadRetryFrames = 60;
// Bounds the counts kept for one frame, far beyond any mouse, so their product stays in 64 bits.
constexpr int64_t kMaxMouseCounts = int64_t{1} << 31;

constexpr const char* kXInputLibraries[] = {"xinput1_4.dll", "xinput9_1_0.dll"};

void LoadPadReader() {
    InputDevices.padLoaded = 1;
    for (const char* name : kXInputLibraries) {
        const HMODULE library = LoadLibraryA(name);
        if (library == nullptr) {
            continue;
        }
        const FARPROC address = GetProcAddress(library, "XInputGetState");
        if (address != nullptr) {
            // Through the generic function type, the one cast between function types that
            // every compiler accepts without a warning.
            InputDevices.padReader = reinterpret_cast<XInputGetStateFunction>(
                reinterpret_cast<void (*)()>(address));
            return;
        }
    }
}

bool ReadPad(XINPUT_STATE& state) {
    if (InputDevices.padLoaded == 0) {
        LoadPadReader();
    }
    if (InputDevices.padReader == nullptr) {
        return false;
    }
    if (InputDevices.padConnected == 0 && InputDevices.padRetryFrames > 0) {
        --InputDevices.padRetryFrames;
        return false;
    }
    state = XINPUT_STATE{};
    const bool connected = InputDevices.padReader(0, &state) == ERROR_SUCCESS;
    InputDevices.padConnected = connected ? 1 : 0;
    if (!connected) {
        InputDevices.padRetryFrames = kPadRetryFrames;
        InputDevices.padPreviousButtons = 0;
    }
    return connected;
}

// A stick axis beyond the deadzone: -1, 0 or 1.
int32_t Direction(SHORT axis, int32_t deadzone) {
    return axis > deadzone ? 1 : axis < -deadzone ? -1 : 0;
}

// Turns of several devices add up, wrapping as the angle does.
void AddTurn(PlayerInputRecord& input, int32_t turn) {
    input.turn = static_cast<int32_t>(static_cast<uint32_t>(input.turn) + static_cast<uint32_t>(turn));
}

void Hold(PlayerInputRecord& input, int32_t action, bool down) {
    if (down) {
        input.held[action] = 1;
    }
}

// The right stick's travel past the deadzone, signed, at most 32767 - deadzone.
int64_t StickTravel(SHORT axis, int64_t deadzone) {
    const int64_t magnitude = axis < 0 ? -int64_t{axis} : int64_t{axis};
    const int64_t clipped = magnitude > kStickMax ? kStickMax : magnitude;
    const int64_t travel = clipped > deadzone ? clipped - deadzone : 0;
    return axis < 0 ? -travel : travel;
}

void SamplePad(PlayerInputRecord& input) {
    XINPUT_STATE state;
    if (GameSettings.gamepadEnabled == 0 || !ReadPad(state)) {
        return;
    }
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    const WORD buttons = pad.wButtons;
    const int32_t deadzone = GameSettings.gamepadDeadzone;
    auto pressed = [buttons](WORD button) { return (buttons & button) != 0; };
    const int32_t ahead = Direction(pad.sThumbLY, deadzone);
    const int32_t aside = Direction(pad.sThumbLX, deadzone);
    Hold(input, kActionForward, ahead > 0 || pressed(XINPUT_GAMEPAD_DPAD_UP));
    Hold(input, kActionBack, ahead < 0 || pressed(XINPUT_GAMEPAD_DPAD_DOWN));
    Hold(input, kActionStrafeLeft, aside < 0 || pressed(XINPUT_GAMEPAD_DPAD_LEFT));
    Hold(input, kActionStrafeRight, aside > 0 || pressed(XINPUT_GAMEPAD_DPAD_RIGHT));
    Hold(input, kActionUse, pressed(XINPUT_GAMEPAD_A) || pressed(XINPUT_GAMEPAD_RIGHT_SHOULDER));
    Hold(input, kActionRun, pad.bLeftTrigger > kTriggerThreshold ||
                                pad.bRightTrigger > kTriggerThreshold ||
                                pressed(XINPUT_GAMEPAD_LEFT_THUMB));
    Hold(input, kActionMinimap, pressed(XINPUT_GAMEPAD_Y));
    if (pressed(XINPUT_GAMEPAD_Y) && (InputDevices.padPreviousButtons & XINPUT_GAMEPAD_Y) == 0) {
        input.minimapPressed = 1;
    }
    Hold(input, kActionExit, pressed(XINPUT_GAMEPAD_BACK));
    InputDevices.padPreviousButtons = buttons;
    const int64_t range = kStickMax - deadzone;
    AddTurn(input, TurnWithRemainder(StickTravel(pad.sThumbRX, deadzone),
                                     GameSettings.gamepadTurnSpeed, range,
                                     InputDevices.padRemainder));
}

}  // namespace

void AddMouseMotion(int32_t counts) {
    if (InputDevices.mouseTaken == 0) {
        return;
    }
    const int64_t sum = InputDevices.mouseCounts + counts;
    InputDevices.mouseCounts =
        sum > kMaxMouseCounts ? kMaxMouseCounts : sum < -kMaxMouseCounts ? -kMaxMouseCounts : sum;
}

int32_t TurnWithRemainder(int64_t motion, int64_t perUnit, int64_t divisor, int64_t& remainder) {
    const int64_t total = remainder + motion * perUnit;
    int64_t whole = total / divisor;
    int64_t rest = total % divisor;
    if (rest < 0) {
        rest += divisor;
        whole -= 1;
    }
    remainder = rest;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

void SampleDevices(PlayerInputRecord& input) {
    const int64_t counts = InputDevices.mouseCounts;
    InputDevices.mouseCounts = 0;
    if (counts != 0 && GameSettings.mouseTurn != 0) {
        const int64_t signedCounts = GameSettings.mouseInvert != 0 ? -counts : counts;
        AddTurn(input, TurnWithRemainder(signedCounts, GameSettings.mouseSensitivity,
                                         kMouseTurnFraction, InputDevices.mouseRemainder));
    }
    SamplePad(input);
}
