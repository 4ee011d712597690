// web_exports.h -- what the browser page may call in the engine it runs: the level's origin, the game's
// progress, the settings, mute
#pragma once

#include <cstdint>

extern "C" {

// 1 when the level that plays came from its file, 0 when the built-in level is in place.
int32_t WebLevelFromFile();

// Where the game is in its chain of levels: 0 while a level plays, 1 on the tally of a level
// that another follows, 2 on the tally after the last level. The number of the level in play
// (1 for map.dat), and the best time kept for it in frames (0 for none) as the tally shows it.
int32_t WebGamePhase();
int32_t WebLevelNumber();
uint32_t WebLevelBest();
// 1 on the tally of a level whose time is a new best (the page then offers the run as a link).
int32_t WebLevelBestNew();

// The settings table, row by row: the full name ("mouse.sensitivity"), the SettingKind, the
// largest value (in hundredths for a kSettingHundredths row; 0 for key lists) and the help.
int32_t WebSettingCount();
const char* WebSettingName(int32_t row);
int32_t WebSettingKind(int32_t row);
int32_t WebSettingHighest(int32_t row);
const char* WebSettingHelp(int32_t row);

// Where the page writes text for the engine to read (zero-terminated, at most kWebTextBytes with
// the zero): a value for WebSetSetting, a config file for WebReadConfig.
inline constexpr int32_t kWebTextBytes = 65536;
char* WebTextBuffer();

// A set of settings the page builds: WebBeginSettings starts it at the defaults; WebSetSetting
// reads the text as row `row`'s value into it, WebReadConfig reads the text as a config file over
// it. Each returns null, or the reason the text cannot be taken ("unknown key 'Jump'",
// "line 3: unknown setting 'keys.jump'"). Out-of-range rows are refused.
void WebBeginSettings();
const char* WebSetSetting(int32_t row);
const char* WebReadConfig();
// Row `row`'s value in the set as the config file writes it; the set as a config file.
const char* WebSettingValue(int32_t row);
const char* WebFormatSettings();
// Makes the set the engine's settings when no key is bound to two actions; otherwise returns
// the reason ("keys.run: key W is bound to forward and run") and leaves the engine's as they are.
const char* WebUseSettings();
// The key in `slot` of `action` (in InputAction order, the mute key last) of the engine's
// settings; 0 for none.
int32_t WebBoundKey(int32_t action, int32_t slot);

// The page's sound button: every sound off (1) or back on (0), as the mute key switches them; 1
// while they are off.
void WebSetMuted(int32_t muted);
int32_t WebMuted();
}
