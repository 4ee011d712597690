// settings.cpp -- the settings record at its defaults, and the binding lookup
#include "player/settings.h"

GameSettingsRecord GameSettings = kDefaultGameSettings;

bool IsBoundIn(const GameSettingsRecord& settings, int32_t action, int32_t virtualKey) {
    for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
        const int32_t key = settings.keys[action][slot];
        if (key != kNoKey && key == virtualKey) {
            return true;
        }
    }
    return false;
}
