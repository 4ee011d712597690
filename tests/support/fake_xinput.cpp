// fake_xinput.cpp -- an XInput DLL for the Windows tests: pad 0 always there, in one fixed state
#include <windows.h>
#include <xinput.h>

// The state the Windows pad test expects: A held, the left stick fully up, the right stick
// fully to the right.
extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    if (userIndex != 0 || state == nullptr) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    *state = XINPUT_STATE{};
    state->dwPacketNumber = 1;
    state->Gamepad.wButtons = XINPUT_GAMEPAD_A;
    state->Gamepad.sThumbLY = 32767;
    state->Gamepad.sThumbRX = 32767;
    return ERROR_SUCCESS;
}
