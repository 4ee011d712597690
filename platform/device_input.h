// device_input.h -- raw mouse records and an XInput of their own, for the layers off Windows
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// Each layer turns its own mouse motion into WM_INPUT messages whose lParam names a record
// here, read back through GetRawInputData; and it keeps pad 0's state here, which the
// XInputGetState that LoadLibraryA and GetProcAddress hand out reports. The records are
// reused round the ring: a message is read long before its slot comes round again.
inline constexpr int32_t kRawInputSlots = 64;

struct DeviceInputRecord {
    RAWINPUT slots[kRawInputSlots];
    uint32_t nextSlot;
    HWND mouseTarget;      // the window registered for raw mouse input; null: none
    XINPUT_STATE pad;      // pad 0, while connected
    uint8_t padConnected;
};

extern DeviceInputRecord DeviceInput;

// Back to no registration, no records, no pad.
void ResetDeviceInput();

// The registration part of RegisterRawInputDevices: a mouse registered to a window, or removed.
// False for anything else (no device, another device, a wrong size).
bool NoteRawInputRegistration(PCRAWINPUTDEVICE devices, UINT count, UINT size);

// Stores relative motion for the registered window: false while none is registered; otherwise
// `handle` is the lParam of the WM_INPUT to queue to `DeviceInput.mouseTarget`.
bool StoreRawMouseMotion(LONG dx, LONG dy, LPARAM& handle);

// Pad 0 from now on: connected with this state, or not connected.
void SetEmulatedPad(bool connected, const XINPUT_GAMEPAD& pad);
