// sdl_pad.cpp -- the SDL layer's game controller: the first one plugged in is XInput's pad 0
#include "platform/sdl_pad.h"

#include "platform/device_input.h"

namespace {

struct SdlPadRecord {
    SDL_GameController* pad;  // the pad XInput's pad 0 stands for; null: none open
};

SdlPadRecord Pad;

// SDL's axes run from -32768 to 32767 with y growing downwards; XInput's y grows upwards.
SHORT UpwardAxis(Sint16 axis) {
    return axis == -32768 ? static_cast<SHORT>(32767) : static_cast<SHORT>(-axis);
}

// SDL's triggers run from 0 to 32767, XInput's from 0 to 255.
BYTE TriggerValue(Sint16 axis) {
    return axis <= 0 ? 0 : static_cast<BYTE>(axis >> 7);
}

struct PadButton {
    SDL_GameControllerButton button;
    WORD xinput;
};

constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

}  // namespace

// XInput's pad 0 as the open controller is now.
void RefreshPad() {
    XINPUT_GAMEPAD pad{};
    SDL_GameController* controller = Pad.pad;
    if (controller == nullptr) {
        SetEmulatedPad(false, pad);
        return;
    }
    for (const PadButton& mapping : kPadButtons) {
        if (SDL_GameControllerGetButton(controller, mapping.button) != 0) {
            pad.wButtons = static_cast<WORD>(pad.wButtons | mapping.xinput);
        }
    }
    pad.bLeftTrigger = TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.bRightTrigger = TriggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.sThumbLY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    pad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.sThumbRY = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    SetEmulatedPad(true, pad);
}

// Hot-plugging: the first pad plugged in is opened; when it goes, the next one there is.
void OpenFirstPad() {
    for (int index = 0; Pad.pad == nullptr && index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index)) {
            Pad.pad = SDL_GameControllerOpen(index);
        }
    }
    RefreshPad();
}

void ClosePad(SDL_JoystickID instance) {
    if (Pad.pad != nullptr &&
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad.pad)) == instance) {
        SDL_GameControllerClose(Pad.pad);
        Pad.pad = nullptr;
        OpenFirstPad();
    }
}
