// key_names.cpp -- a fixed table from key names to virtual-key codes and back
#include "player/key_names.h"

#include "platform/winapi.h"
#include "player/settings.h"

namespace {

struct NamedKey {
    const char* name;
    int32_t virtualKey;
};

constexpr NamedKey kNamedKeys[] = {
    {"Up", VK_UP},           {"Down", VK_DOWN},          {"Left", VK_LEFT},
    {"Right", VK_RIGHT},     {"Space", VK_SPACE},        {"Shift", VK_SHIFT},
    {"Esc", VK_ESCAPE},      {"Tab", VK_TAB},            {"Enter", VK_RETURN},
    {"Backspace", VK_BACK},  {"Ctrl", VK_CONTROL},       {"Alt", VK_MENU},
    {"Keypad*", VK_MULTIPLY}, {"Keypad+", VK_ADD},       {"Keypad-", VK_SUBTRACT},
    {"Keypad.", VK_DECIMAL}, {"Keypad/", VK_DIVIDE},
};

// The one-character names: the digits, then the letters, each with its terminating zero.
constexpr char kCharacterNames[] = "0\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9\0"
                                   "A\0" "B\0" "C\0" "D\0" "E\0" "F\0" "G\0" "H\0" "I\0" "J\0"
                                   "K\0" "L\0" "M\0" "N\0" "O\0" "P\0" "Q\0" "R\0" "S\0" "T\0"
                                   "U\0" "V\0" "W\0" "X\0" "Y\0" "Z";
constexpr int32_t kDigitCount = 10;
constexpr int32_t kFunctionKeys = 12;
constexpr char kKeypadPrefix[] = "Keypad";
constexpr size_t kKeypadPrefixLength = sizeof kKeypadPrefix - 1;

// "F1" to "F12" and "Keypad0" to "Keypad9", indexed by the key's offset from VK_F1 and VK_NUMPAD0.
constexpr const char* kFunctionKeyNames[kFunctionKeys] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
constexpr const char* kKeypadDigitNames[kDigitCount] = {
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
};

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameName(const char* word, size_t length, const char* name) {
    size_t i = 0;
    for (; i < length && name[i] != '\0'; ++i) {
        if (Upper(word[i]) != Upper(name[i])) {
            return false;
        }
    }
    return i == length && name[i] == '\0';
}

int32_t KeyFromName(const char* name, size_t length) {
    if (length == 1) {
        const char c = Upper(name[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            return c;
        }
        return kNoKey;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (SameName(name, length, key.name)) {
            return key.virtualKey;
        }
    }
    for (int32_t i = 0; i < kFunctionKeys; ++i) {
        if (SameName(name, length, kFunctionKeyNames[i])) {
            return VK_F1 + i;
        }
    }
    if (length == kKeypadPrefixLength + 1 && SameName(name, kKeypadPrefixLength, kKeypadPrefix)) {
        const char digit = name[kKeypadPrefixLength];
        if (digit >= '0' && digit <= '9') {
            return VK_NUMPAD0 + (digit - '0');
        }
    }
    return kNoKey;
}

const char* KeyName(int32_t virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') {
        return &kCharacterNames[2 * (virtualKey - '0')];
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return &kCharacterNames[2 * (kDigitCount + virtualKey - 'A')];
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.virtualKey == virtualKey) {
            return key.name;
        }
    }
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + kFunctionKeys) {
        return kFunctionKeyNames[virtualKey - VK_F1];
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey < VK_NUMPAD0 + kDigitCount) {
        return kKeypadDigitNames[virtualKey - VK_NUMPAD0];
    }
    return nullptr;
}
