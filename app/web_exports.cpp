// web_exports.cpp -- the engine's functions the browser page calls: the level's origin, the game's
// progress, the settings table, mute
#include "app/web_exports.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>

#include "core/engine_state.h"
#include "player/settings.h"
#include "player/settings_text.h"
#include "sound/mixer.h"
#include "world/level_goals.h"

namespace {

// What the page hands over and what it reads back, beside the set of settings it builds.
struct WebSettingsRecord {
    // Gives the browser page access to the game's progress, mute and settings. Settings are built
    // as a draft in `Page`: WebBeginSettings resets it, WebReadConfig and WebSetSetting change it
    // from the text the page has put in the text buffer, and WebUseSettings checks it and passes
    // it to the game. Returned texts mostly point into `Page`, so the page must copy one before a
    // later call writes the same buffer.
    char text[kWebTextBytes];
    GameSettingsRecord settings;
    char message[kSettingMessageCapacity];
    char name[kSettingTextCapacity];
    char value[kSettingTextCapacity];
    char config[kConfigTextCapacity];
};

WebSettingsRecord Page;

// Row numbers come from the page, so they are checked here before they index the settings table.
bool IsRow(int32_t row) {
    return row >= 0 && row < kSettingCount;
}

const char* Refused(const char* reason) {
    std::snprintf(Page.message, sizeof Page.message, "%s", reason);
    return Page.message;
}

size_t TextLength() {
    // The bound keeps the read inside the buffer even when the page fills it to the last byte
    // without a terminating zero.
    return strnlen(Page.text, sizeof Page.text);
}

}  // namespace

EMSCRIPTEN_KEEPALIVE int32_t WebLevelFromFile() {
    return AssetIdentity.levelFromFile;
}

// 0 outside the tally, 1 in the tally of a level with more to come, 2 in that of the last level.
EMSCRIPTEN_KEEPALIVE int32_t WebGamePhase() {
    if (GameRun.phase != GamePhase::kTally) {
        return 0;
    }
    return GameRun.lastLevel != 0 ? 2 : 1;
}

EMSCRIPTEN_KEEPALIVE int32_t WebLevelNumber() {
    return GameRun.levelNumber;
}

EMSCRIPTEN_KEEPALIVE uint32_t WebLevelBest() {
    return GameRun.levelBest;
}

EMSCRIPTEN_KEEPALIVE int32_t WebLevelBestNew() {
    return GameRun.phase == GamePhase::kTally ? GameRun.levelBestNew : 0;
}

EMSCRIPTEN_KEEPALIVE int32_t WebSettingCount() {
    return kSettingCount;
}

EMSCRIPTEN_KEEPALIVE const char* WebSettingName(int32_t row) {
    if (!IsRow(row)) {
        return "";
    }
    SettingFullName(row, Page.name);
    return Page.name;
}

EMSCRIPTEN_KEEPALIVE int32_t WebSettingKind(int32_t row) {
    // A row out of range gives a real kind, not an error value, so the page has to stay below
    // WebSettingCount.
    return IsRow(row) ? kSettingRows[row].kind : kSettingKeys;
}

EMSCRIPTEN_KEEPALIVE int32_t WebSettingHighest(int32_t row) {
    return IsRow(row) ? kSettingRows[row].highest : 0;
}

EMSCRIPTEN_KEEPALIVE const char* WebSettingHelp(int32_t row) {
    return IsRow(row) ? kSettingRows[row].help : "";
}

// The buffer is writable and shared by settings, config text and demo paths, so it has to be
// filled anew before each call that reads it.
EMSCRIPTEN_KEEPALIVE char* WebTextBuffer() {
    return Page.text;
}

EMSCRIPTEN_KEEPALIVE void WebBeginSettings() {
    // Touches the draft only; the running game keeps its settings until WebUseSettings.
    Page.settings = kDefaultGameSettings;
}

EMSCRIPTEN_KEEPALIVE const char* WebSetSetting(int32_t row) {
    if (!IsRow(row)) {
        return Refused("no such setting");
    }
    return ReadSettingValue(row, Page.text, TextLength(), Page.settings, Page.message)
               ? nullptr
               : Page.message;
}

EMSCRIPTEN_KEEPALIVE const char* WebReadConfig() {
    int32_t lineOfRow[kSettingCount];
    // Null takes the place of the rows given on a command line, which the page does not have. The
    // line numbers are not used afterwards.
    return ReadConfigText(Page.text, TextLength(), Page.settings, nullptr, lineOfRow, Page.message)
               ? nullptr
               : Page.message;
}

EMSCRIPTEN_KEEPALIVE const char* WebSettingValue(int32_t row) {
    if (!IsRow(row)) {
        return "";
    }
    WriteSettingValue(row, Page.settings, Page.value);
    return Page.value;
}

EMSCRIPTEN_KEEPALIVE const char* WebFormatSettings() {
    FormatConfigText(Page.settings, false, Page.config);
    return Page.config;
}

EMSCRIPTEN_KEEPALIVE const char* WebUseSettings() {
    int32_t earlier = 0;
    int32_t later = 0;
    int32_t key = 0;
    // Double bindings are looked for here, over the whole draft, so the page can swap two keys one
    // call at a time although both actions briefly share a key. On a clash the game's settings
    // stay as they were.
    if (FindDoubleBinding(Page.settings, earlier, later, key)) {
        // The reason needs a buffer of its own, as snprintf must not read from the message it is
        // writing.
        char reason[kSettingMessageCapacity];
        DescribeDoubleBinding(earlier, later, key, reason);
        SettingFullName(KeysRowOf(later), Page.name);
        std::snprintf(Page.message, sizeof Page.message, "%s: %s", Page.name, reason);
        return Page.message;
    }
    UseGameSettings(Page.settings);
    return nullptr;
}

// Reads the settings in use, not the draft; an action or slot out of range gives 0.
EMSCRIPTEN_KEEPALIVE int32_t WebBoundKey(int32_t action, int32_t slot) {
    if (action < 0 || action >= kBindableActionCount || slot < 0 || slot >= kKeysPerAction) {
        return 0;
    }
    return GameSettings.keys[action][slot];
}

EMSCRIPTEN_KEEPALIVE void WebSetMuted(int32_t muted) {
    SoundMixer.muted = muted != 0 ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int32_t WebMuted() {
    return SoundMixer.muted;
}
