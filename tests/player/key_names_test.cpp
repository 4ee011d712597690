// key_names_test.cpp -- key names to virtual-key codes and back
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winapi.h"
#include "player/key_names.h"
#include "player/settings.h"

namespace {

// Checks the two directions of the key name table: a name, given as pointer and length, to its
// virtual key, and a key back to its name. The first test fixes the spellings by hand, the second
// walks the codes and relies only on the two functions agreeing.
int32_t Key(const std::string& name) {
    return KeyFromName(name.data(), name.size());
}

}  // namespace

TEST(KeyNames, NamesGiveTheirVirtualKeysInAnyCase) {
    struct Case {
        std::string name;
        int32_t key;
    };
    // Letters and digits have their character as virtual key, and F10 lies nine above F1. The
    // rejected names rule out prefix matches ("Upp", "WW"), numbers out of range ("F0", "F13") and
    // longer synonyms ("Escape").
    const std::vector<Case> cases = {
        {"W", 'W'},         {"w", 'W'},           {"z", 'Z'},          {"0", '0'},
        {"9", '9'},         {"Up", VK_UP},        {"DOWN", VK_DOWN},   {"left", VK_LEFT},
        {"Right", VK_RIGHT}, {"Space", VK_SPACE}, {"shift", VK_SHIFT}, {"Esc", VK_ESCAPE},
        {"Tab", VK_TAB},    {"Enter", VK_RETURN}, {"Backspace", VK_BACK}, {"Ctrl", VK_CONTROL},
        {"Alt", VK_MENU},   {"F1", VK_F1},        {"f10", VK_F1 + 9},  {"F12", VK_F12},
        {"Keypad0", VK_NUMPAD0}, {"keypad9", VK_NUMPAD0 + 9}, {"Keypad+", VK_ADD},
        {"Keypad-", VK_SUBTRACT}, {"Keypad*", VK_MULTIPLY}, {"Keypad/", VK_DIVIDE},
        {"Keypad.", VK_DECIMAL},
        // Not key names.
        {"", kNoKey},       {"Escape", kNoKey},   {"F13", kNoKey},     {"F0", kNoKey},
        {"Keypad", kNoKey}, {"Keypad10", kNoKey}, {"-", kNoKey},       {"WW", kNoKey},
        {"Upp", kNoKey},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Key(c.name), c.key) << c.name;
    }
}

TEST(KeyNames, EveryNamedKeyReadsBackFromItsName) {
    int32_t named = 0;
    for (int32_t key = 1; key < 256; ++key) {
        const char* name = KeyName(key);
        if (name == nullptr) {
            continue;
        }
        ++named;
        EXPECT_EQ(KeyFromName(name, std::strlen(name)), key) << name;
    }
    // 26 letters, 10 digits, 12 function keys, 15 keypad keys and 12 others.
    EXPECT_EQ(named, 75);
    // The loop starts at 1 and skips codes without a name, so both ends are asked for directly.
    EXPECT_EQ(KeyName(0), nullptr);
    EXPECT_EQ(KeyName(VK_F12 + 1), nullptr);
}
