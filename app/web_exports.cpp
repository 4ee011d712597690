// web_exports.cpp -- the engine's functions the browser page calls: the level's origin, the settings it keeps
#include "app/web_exports.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include "app/shell_records.h"
#include "core/engine_state.h"
#include "player/key_names.h"
#include "player/settings.h"

namespace {

char keyName[kWebKeyNameBytes];

int32_t Within(int32_t value, int32_t highest) {
    return std::clamp(value, 0, highest);
}

uint8_t Switch(int32_t value) {
    return value != 0 ? 1 : 0;
}

}  // namespace

EMSCRIPTEN_KEEPALIVE int32_t WebLevelFromFile() {
    return AssetIdentity.levelFromFile;
}

EMSCRIPTEN_KEEPALIVE char* WebKeyNameBuffer() {
    return keyName;
}

EMSCRIPTEN_KEEPALIVE int32_t WebKeyCode() {
    const int32_t key = KeyFromName(keyName, strnlen(keyName, sizeof keyName));
    return key == VK_F11 || key == VK_F12 ? kNoKey : key;
}

EMSCRIPTEN_KEEPALIVE void WebBindKeys(int32_t action, int32_t firstKey, int32_t secondKey) {
    if (action < 0 || action >= kInputActionCount) {
        return;
    }
    GameSettings.keys[action][0] = firstKey;
    GameSettings.keys[action][1] = secondKey;
}

EMSCRIPTEN_KEEPALIVE void WebSetOptions(int32_t alwaysRun, int32_t mouseTurn, int32_t mouseInvert,
                                        int32_t gamepadEnabled, int32_t mouseSensitivity,
                                        int32_t gamepadDeadzone, int32_t gamepadTurnSpeed) {
    GameSettings.alwaysRun = Switch(alwaysRun);
    GameSettings.mouseTurn = Switch(mouseTurn);
    GameSettings.mouseInvert = Switch(mouseInvert);
    GameSettings.gamepadEnabled = Switch(gamepadEnabled);
    GameSettings.mouseSensitivity = Within(mouseSensitivity, kMaxMouseSensitivity);
    GameSettings.gamepadDeadzone = Within(gamepadDeadzone, kMaxGamepadDeadzone);
    GameSettings.gamepadTurnSpeed = Within(gamepadTurnSpeed, kMaxGamepadTurnSpeed);
}
