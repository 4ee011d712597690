// settings.cpp -- the settings record at its defaults, the settings in use, and the binding lookup
#include "player/settings.h"

#include "core/help_bar.h"
#include "player/settings_text.h"

GameSettingsRecord GameSettings = kDefaultGameSettings;

void UseGameSettings(const GameSettingsRecord& settings) {
    GameSettings = settings;
    NameKeysOnHelpBar(settings, HelpBar);
}

bool IsBoundIn(const GameSettingsRecord& settings, int32_t action, int32_t virtualKey) {
    for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
        const int32_t key = settings.keys[action][slot];
        if (key != kNoKey && key == virtualKey) {
            return true;
        }
    }
    return false;
}
