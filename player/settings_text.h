// settings_text.h -- the settings as text: one value, a config file, a demo header's field
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/help_bar.h"
#include "player/settings.h"

// Room for any message of these functions, its terminating zero included.
inline constexpr size_t kSettingMessageCapacity = 192;
// Room for a setting's full name ("gamepad.turn-speed") and for any value WriteSettingValue writes.
inline constexpr size_t kSettingTextCapacity = 48;
// Room for FormatConfigText's longest text, with every comment.
inline constexpr size_t kConfigTextCapacity = 8192;
// The largest config text read: far more than any settings file needs.
inline constexpr size_t kMaxConfigBytes = 1 << 20;

// "section.name", or the name alone outside every section.
void SettingFullName(int32_t row, char (&name)[kSettingTextCapacity]);

// The row of the key list of `action`.
int32_t KeysRowOf(int32_t action);

// The row of the setting called `name` ("keys.forward", "always-run"); -1 for none.
int32_t FindSetting(const char* name, size_t length);

// Sets row `row` of `settings` from the value `text`; on a value it cannot take, false with
// `message` saying why ("unknown key 'Jump'", "'0x10' is not a number from 0 to 10000"). A key
// list is one or two key names, blank-separated; a key named twice counts once.
bool ReadSettingValue(int32_t row, const char* text, size_t length, GameSettingsRecord& settings,
                      char (&message)[kSettingMessageCapacity]);

// The value of row `row` as ReadSettingValue reads it back: "true", "12.5", "E Space".
void WriteSettingValue(int32_t row, const GameSettingsRecord& settings,
                       char (&text)[kSettingTextCapacity]);

// The first key bound to two actions, `earlier` coming before `later`; false when there is none.
bool FindDoubleBinding(const GameSettingsRecord& settings, int32_t& earlier, int32_t& later,
                       int32_t& key);
// Drops the default keys of the rows that give way (SettingRow::defaultGivesWay) where another
// action has them, unless `setRows` (kSettingCount entries) says the player set that row.
void GiveWayToBindings(GameSettingsRecord& settings, const uint8_t* setRows);
// "key W is bound to forward and back".
void DescribeDoubleBinding(int32_t earlier, int32_t later, int32_t key,
                           char (&message)[kSettingMessageCapacity]);

// Reads a config file's text over `settings`: "name = value" lines, "[section]" lines, blank
// lines and lines starting with '#' or ';', after an optional UTF-8 byte order mark. A row whose
// `skipped` entry is nonzero keeps its value; `lineOfRow` (kSettingCount entries) gets the line
// that set each row, 0 for none. On a bad line, false with `message` naming it
// ("line 12: 'forward I Up' needs '=' between the setting and its value"). Bindings are not
// compared: the caller may set more before it does. Linear in `size`.
bool ReadConfigText(const char* text, size_t size, GameSettingsRecord& settings,
                    const uint8_t* skipped, int32_t* lineOfRow,
                    char (&message)[kSettingMessageCapacity]);

// `settings` as a config file that ReadConfigText reads back to them: with `comments`, the help
// of each setting above it; without, the settings alone. Returns the length written.
size_t FormatConfigText(const GameSettingsRecord& settings, bool comments,
                        char (&text)[kConfigTextCapacity]);

// The settings a frame depends on, as a demo header's field holds them:
// "keys=W+Up,S+Down,... always-run=0 mouse.turn=1 ... mouse.sensitivity=16.00 ...", cut to
// `capacity` with its terminating zero.
void DescribeFrameSettings(const GameSettingsRecord& settings, char* text, size_t capacity);

// The help bar's lines for the keys `settings` bind: with the first keys of the defaults, the
// specified lines; otherwise the same lines naming the first key of each action, shortened to
// fit the bar where they must be.
void NameKeysOnHelpBar(const GameSettingsRecord& settings, HelpBarRecord& bar);
