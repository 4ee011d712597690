// web_exports.h -- what the browser page may call in the engine it runs: the level's origin and the settings
#pragma once

#include <cstdint>

extern "C" {

// 1 when the level that plays came from its file, 0 when the built-in level is in place.
int32_t WebLevelFromFile();

// Where the page writes a key name (zero-terminated, at most kWebKeyNameBytes with the zero) for
// WebKeyCode.
inline constexpr int32_t kWebKeyNameBytes = 16;
char* WebKeyNameBuffer();

// The virtual-key code of the key name in the buffer as the config file spells it
// (case-insensitive); 0 for a name that is no key, or names F11 or F12, which the shell keeps.
int32_t WebKeyCode();

// Binds `action` (in InputAction order) to up to two keys; 0 leaves a slot empty. Out-of-range
// actions are ignored.
void WebBindKeys(int32_t action, int32_t firstKey, int32_t secondKey);

// The switches and numbers of the settings, each kept inside its range.
void WebSetOptions(int32_t alwaysRun, int32_t mouseTurn, int32_t mouseInvert, int32_t gamepadEnabled,
                   int32_t mouseSensitivity, int32_t gamepadDeadzone, int32_t gamepadTurnSpeed);
}
