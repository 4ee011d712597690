// sdl_keys.cpp -- the SDL layer's keys: which SDL keys carry which virtual key, key states and key-down messages
#include "platform/sdl_keys.h"

#include "platform/key_table.h"
#include "platform/window_class.h"

namespace {

constexpr int kVirtualKeys = 256;

struct SdlKeysRecord {
    uint8_t pressedSinceQuery[kVirtualKeys];  // bit 0 of GetAsyncKeyState
};

SdlKeysRecord Keys;

// The SDL keys that carry the virtual keys of the key table that are not letters, digits or
// function keys; the keypad's Enter is Enter. Only a key the table lets an action be bound to
// reaches the engine, as a key state or as a key-down message.
struct KeyMapping {
    int virtualKey;
    SDL_Keycode key;
};

constexpr KeyMapping kNamedKeys[] = {
    {VK_UP, SDLK_UP},          {VK_DOWN, SDLK_DOWN},          {VK_LEFT, SDLK_LEFT},
    {VK_RIGHT, SDLK_RIGHT},    {VK_SPACE, SDLK_SPACE},        {VK_SHIFT, SDLK_LSHIFT},
    {VK_SHIFT, SDLK_RSHIFT},   {VK_ESCAPE, SDLK_ESCAPE},      {VK_TAB, SDLK_TAB},
    {VK_RETURN, SDLK_RETURN},  {VK_RETURN, SDLK_KP_ENTER},    {VK_BACK, SDLK_BACKSPACE},
    {VK_CONTROL, SDLK_LCTRL},  {VK_CONTROL, SDLK_RCTRL},      {VK_MENU, SDLK_LALT},
    {VK_MENU, SDLK_RALT},      {VK_NUMPAD0, SDLK_KP_0},       {VK_NUMPAD0 + 1, SDLK_KP_1},
    {VK_NUMPAD0 + 2, SDLK_KP_2}, {VK_NUMPAD0 + 3, SDLK_KP_3}, {VK_NUMPAD0 + 4, SDLK_KP_4},
    {VK_NUMPAD0 + 5, SDLK_KP_5}, {VK_NUMPAD0 + 6, SDLK_KP_6}, {VK_NUMPAD0 + 7, SDLK_KP_7},
    {VK_NUMPAD0 + 8, SDLK_KP_8}, {VK_NUMPAD0 + 9, SDLK_KP_9}, {VK_MULTIPLY, SDLK_KP_MULTIPLY},
    {VK_ADD, SDLK_KP_PLUS},    {VK_SUBTRACT, SDLK_KP_MINUS},  {VK_DECIMAL, SDLK_KP_PERIOD},
    {VK_DIVIDE, SDLK_KP_DIVIDE},
};

constexpr int kFunctionKeys = 12;

int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<int>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<int>(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key < SDLK_F1 + kFunctionKeys) {
        return VK_F1 + static_cast<int>(key - SDLK_F1);
    }
    for (const KeyMapping& mapping : kNamedKeys) {
        if (mapping.key == key) {
            return mapping.virtualKey;
        }
    }
    return 0;
}

// 0 for a key that cannot be bound.
int BindableKeyOf(SDL_Keycode key) {
    const int virtualKey = VirtualKeyOf(key);
    return IsBindableKey(virtualKey) ? virtualKey : 0;
}

bool IsVirtualKeyDown(int virtualKey) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (keys[scancode] != 0 &&
            BindableKeyOf(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode))) == virtualKey) {
            return true;
        }
    }
    return false;
}

// Keys that reach the engine only as key-down messages, never as key states: F11 and F12, and
// Enter while Alt is held, which Windows sends as a system key with the Alt bit.

bool MessageKeyOf(const SDL_Keysym& key, UINT& message, int& virtualKey, LPARAM& flags) {
    message = WM_KEYDOWN;
    flags = 0;
    if (key.sym == SDLK_F11) {
        virtualKey = VK_F11;
        return true;
    }
    if (key.sym == SDLK_F12) {
        virtualKey = VK_F12;
        return true;
    }
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
        message = WM_SYSKEYDOWN;
        virtualKey = VK_RETURN;
        flags = kKeyAltDownFlag;
        return true;
    }
    return false;
}
}  // namespace

void TranslateKeyDown(const SDL_KeyboardEvent& event) {
    const LPARAM repeatCount = 1;
    const LPARAM previousState = event.repeat != 0 ? kKeyRepeatFlag : 0;
    UINT message = WM_KEYDOWN;
    int messageKey = 0;
    LPARAM flags = 0;
    if (MessageKeyOf(event.keysym, message, messageKey, flags)) {
        QueueWindowMessage(message, static_cast<WPARAM>(messageKey), repeatCount | previousState | flags);
        return;
    }
    const int virtualKey = BindableKeyOf(event.keysym.sym);
    if (virtualKey == 0) {
        return;
    }
    // Auto-repeat sends more key-down messages but is not a new press.
    if (event.repeat == 0) {
        Keys.pressedSinceQuery[virtualKey] = 1;
    }
    QueueWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), repeatCount | previousState);
}

// SDL's key state follows the keyboard focus: every key reads as up while another window has it.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= kVirtualKeys) {
        return 0;
    }
    uint16_t state = IsVirtualKeyDown(virtualKey) ? kKeyDownBit : 0;
    if (Keys.pressedSinceQuery[virtualKey] != 0) {
        Keys.pressedSinceQuery[virtualKey] = 0;
        state |= kKeyPressedBit;
    }
    return static_cast<SHORT>(state);
}
