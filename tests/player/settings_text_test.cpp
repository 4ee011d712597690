// settings_text_test.cpp -- the help bar's lines for the bound keys, and the settings table's rows
#include "player/settings_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/help_bar.h"
#include "platform/winapi.h"
#include "player/settings.h"

namespace {

// Checks how bound keys become text: the two help bar lines, and the name and value of each row in
// the settings table. Tests build a settings record from a list of bindings, then call the text
// functions on it or make it current with UseGameSettings, which changes GameSettings and HelpBar
// together. The help bar keeps its fixed lines while the first keys are the usual ones, and
// otherwise holds lines of its own.
struct Binding {
    int32_t action;
    int32_t key;
};

// Starts from the defaults and empties the second slot of each listed action, so that action has
// exactly the given key, or none when the key is kNoKey.
GameSettingsRecord Bound(const std::vector<Binding>& bindings) {
    GameSettingsRecord settings = kDefaultGameSettings;
    for (const Binding& binding : bindings) {
        settings.keys[binding.action][0] = binding.key;
        settings.keys[binding.action][1] = kNoKey;
    }
    return settings;
}

}  // namespace

TEST(SettingsText, TheHelpBarNamesTheFirstKeyOfEachActionAndFitsTheBar) {
    struct Case {
        std::vector<Binding> bindings;
        const char* line1;
        const char* line2;
    };
    // A line holds 38 characters, and the wording shrinks to fit. "Enter: Door | Tab: Minimap |
    // Esc: Exit" is exactly 38 and stays in full; four arrow names would need 46, so "/ Strafe" is
    // dropped, giving 37. If that is still too long the spaces go and Minimap becomes Map, and
    // what remains beyond 38 is cut off. Single letters are joined without slashes.
    const std::vector<Case> cases = {
        // Other second keys leave the specified lines.
        {{{kActionForward, 'W'}, {kActionUse, 'E'}}, helpLine1, helpLine2},
        {{{kActionForward, 'I'},
          {kActionStrafeLeft, 'J'},
          {kActionBack, 'K'},
          {kActionStrafeRight, 'L'}},
         "IJKL: Move / Strafe | Shift: Run",
         helpLine2},
        {{{kActionUse, VK_RETURN}, {kActionMinimap, VK_TAB}, {kActionRun, VK_CONTROL}},
         "WASD: Move / Strafe | Ctrl: Run",
         "Enter: Door | Tab: Minimap | Esc: Exit"},
        {{{kActionForward, VK_UP},
          {kActionStrafeLeft, VK_LEFT},
          {kActionBack, VK_DOWN},
          {kActionStrafeRight, VK_RIGHT}},
         "Up/Left/Down/Right: Move | Shift: Run",
         helpLine2},
        {{{kActionForward, VK_UP},
          {kActionStrafeLeft, VK_NUMPAD0 + 4},
          {kActionBack, VK_DOWN},
          {kActionStrafeRight, VK_NUMPAD0 + 6},
          {kActionUse, VK_BACK},
          {kActionMinimap, VK_NUMPAD0 + 5},
          {kActionExit, VK_F1 + 9}},
         "Up/Keypad4/Down/Keypad6:Move|Shift:Run",
         "Backspace:Door|Keypad5:Map|F10:Exit"},
        {{{kActionUse, kNoKey}}, helpLine1, "-: Door | M: Minimap | Esc: Exit"},
        {{{kActionForward, VK_BACK},
          {kActionStrafeLeft, VK_BACK},
          {kActionBack, VK_BACK},
          {kActionStrafeRight, VK_BACK},
          {kActionRun, VK_BACK}},
         "Backspace/Backspace/Backspace/Backspac",
         helpLine2},
    };
    for (const Case& c : cases) {
        HelpBarRecord bar = kInitialHelpBar;
        NameKeysOnHelpBar(Bound(c.bindings), bar);
        // Compares pointers, not text, which works because these cases store helpLine1 and
        // helpLine2 themselves. One flag covers both lines: a case that changes only one must have
        // the other copied into the bar.
        const bool specified = c.line1 == helpLine1 && c.line2 == helpLine2;
        EXPECT_EQ(bar.named, specified ? 0 : 1) << c.line1;
        if (!specified) {
            EXPECT_STREQ(bar.line1, c.line1);
            EXPECT_STREQ(bar.line2, c.line2);
        }
    }
}

TEST(SettingsText, TheHelpBarShowsTheSpecifiedLinesUntilOtherKeysAreUsed) {
    HelpBar = kInitialHelpBar;
    EXPECT_STREQ(HelpBarLine(0), helpLine1);
    EXPECT_STREQ(HelpBarLine(1), helpLine2);
    UseGameSettings(Bound({{kActionExit, 'Q'}}));
    EXPECT_STREQ(HelpBarLine(0), helpLine1);
    EXPECT_STREQ(HelpBarLine(1), "E: Door | M: Minimap | Q: Exit");
    EXPECT_EQ(GameSettings.keys[kActionExit][0], 'Q');
    // Going back to the defaults must bring back the fixed line, not keep the one made for Q.
    UseGameSettings(kDefaultGameSettings);
    EXPECT_STREQ(HelpBarLine(1), helpLine2);
}

TEST(SettingsText, EveryRowReadsBackWhatItWrites) {
    GameSettingsRecord settings = kDefaultGameSettings;
    settings.mouseSensitivity = 1250;
    // With both slots empty, the row has to write a text for "no key" that reads back as such.
    settings.keys[kActionUse][0] = kNoKey;
    settings.keys[kActionUse][1] = kNoKey;
    for (int32_t row = 0; row < kSettingCount; ++row) {
        char name[kSettingTextCapacity];
        SettingFullName(row, name);
        EXPECT_EQ(FindSetting(name, std::strlen(name)), row) << name;
        char value[kSettingTextCapacity];
        WriteSettingValue(row, settings, value);
        // Reading starts from the defaults, where use has two keys, so both slots must really be
        // overwritten with kNoKey.
        GameSettingsRecord read = kDefaultGameSettings;
        char message[kSettingMessageCapacity];
        ASSERT_TRUE(ReadSettingValue(row, value, std::strlen(value), read, message))
            << name << ": " << message;
        // The row's kind decides which of its members applies: a keys row names an action and
        // compares both slots, the others point to a number in the record.
        if (kSettingRows[row].kind == kSettingKeys) {
            EXPECT_EQ(std::memcmp(read.keys[kSettingRows[row].action],
                                  settings.keys[kSettingRows[row].action], sizeof read.keys[0]),
                      0)
                << name;
        } else {
            EXPECT_EQ(read.*kSettingRows[row].value, settings.*kSettingRows[row].value) << name;
        }
    }
}
