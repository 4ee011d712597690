// device_input.cpp -- the raw input ring, GetRawInputData, and the XInput DLL every layer offers
#include "platform/device_input.h"

#include <cstring>

// Stands in for raw mouse input and XInput with one shared record that the platform layer writes
// and the engine reads through the Windows calls. Mouse motion is stored only after a window has
// registered; each stored motion yields a handle that GetRawInputData turns back into its record.
// Pad state set by SetEmulatedPad is reached by loading a library, looking up XInputGetState and
// calling the result.
DeviceInputRecord DeviceInput{};

namespace {

// The DLL names the engine looks for; the module handle names nothing in this process.
constexpr const char* kXInputLibraries[] = {"xinput1_4.dll", "xinput9_1_0.dll"};
const HMODULE kXInputModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x6000));

// Ignores case for A to Z only. The loop stops at the end of the shorter text, so the final
// comparison is true only when both ended together.
bool SameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char lowerA = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char lowerB = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (lowerA != lowerB) {
            return false;
        }
    }
    return *a == *b;
}

DWORD WINAPI EmulatedXInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    if (userIndex != 0 || DeviceInput.padConnected == 0 || state == nullptr) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    *state = DeviceInput.pad;
    return ERROR_SUCCESS;
}

}  // namespace

void ResetDeviceInput() {
    std::memset(&DeviceInput, 0, sizeof DeviceInput);
}

bool NoteRawInputRegistration(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
    if (devices == nullptr || count != 1 || size != sizeof(RAWINPUTDEVICE) ||
        devices[0].usUsagePage != kRawMouseUsagePage || devices[0].usUsage != kRawMouseUsage) {
        return false;
    }
    const bool remove = (devices[0].dwFlags & RIDEV_REMOVE) != 0;
    if (!remove && devices[0].hwndTarget == nullptr) {
        return false;
    }
    // A new registration replaces the former target; a removal clears it, after which motion is
    // refused.
    DeviceInput.mouseTarget = remove ? nullptr : devices[0].hwndTarget;
    return true;
}

bool StoreRawMouseMotion(LONG dx, LONG dy, LPARAM& handle) {
    if (DeviceInput.mouseTarget == nullptr) {
        return false;
    }
    const uint32_t slot = DeviceInput.nextSlot % kRawInputSlots;
    // May reach 64, which the modulo above brings back to slot 0, so the 65th motion overwrites
    // the first.
    DeviceInput.nextSlot = slot + 1;
    RAWINPUT& record = DeviceInput.slots[slot];
    std::memset(&record, 0, sizeof record);
    record.header.dwType = RIM_TYPEMOUSE;
    record.header.dwSize = sizeof record;
    record.data.mouse.lLastX = dx;
    record.data.mouse.lLastY = dy;
    // Slot k is handle k + 1, so that no record is the null handle.
    handle = static_cast<LPARAM>(slot + 1);
    return true;
}

void SetEmulatedPad(bool connected, const XINPUT_GAMEPAD& pad) {
    DeviceInput.padConnected = connected ? 1 : 0;
    // The number rises on every call, even when the state is unchanged, so a reader may see a new
    // packet with the same buttons.
    ++DeviceInput.pad.dwPacketNumber;
    DeviceInput.pad.Gamepad = pad;
}

UINT GetRawInputData(HRAWINPUT rawInput, UINT command, LPVOID data, PUINT size, UINT headerSize) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(rawInput);
    const UINT failed = static_cast<UINT>(-1);
    if (command != RID_INPUT || size == nullptr || headerSize != sizeof(RAWINPUTHEADER) ||
        handle == 0 || handle > static_cast<uintptr_t>(kRawInputSlots)) {
        return failed;
    }
    // Without a buffer the call only reports the size needed, and returns 0 rather than a byte
    // count.
    if (data == nullptr) {
        *size = sizeof(RAWINPUT);
        return 0;
    }
    if (*size < sizeof(RAWINPUT)) {
        return failed;
    }
    std::memcpy(data, &DeviceInput.slots[handle - 1], sizeof(RAWINPUT));
    return sizeof(RAWINPUT);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    for (const char* name : kXInputLibraries) {
        if (fileName != nullptr && SameText(fileName, name)) {
            return kXInputModule;
        }
    }
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (module != kXInputModule || procName == nullptr || std::strcmp(procName, "XInputGetState") != 0) {
        return nullptr;
    }
    // The caller must cast the pointer back to the signature of XInputGetState before calling it.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(EmulatedXInputGetState));
}
