// settings_options.h -- the settings as options: the same names on the command line and in a config file
#pragma once

#include <string>
#include <vector>

#include "player/settings.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

// The options' own storage, as CLI11 fills it; the key lists stay text until they are checked.
struct SettingsOptionValues {
    std::string keys[kBindableActionCount];
    bool alwaysRun;
    bool mouseTurn;
    double mouseSensitivity;
    bool mouseInvert;
    bool gamepadEnabled;
    int gamepadDeadzone;
    int gamepadTurnSpeed;
    int soundVolume;
    int musicVolume;
    bool soundCaptions;
    bool hudTimer;
    std::vector<CLI::Option*> options;  // every settings option, none of the others
    // Where each action's keys were given ("'FILE' line N", "--keys.NAME"); empty: the defaults.
    std::string keySources[kBindableActionCount];
};

// Adds an option for every setting (--always-run, --keys.forward, --mouse.sensitivity, ...), at
// the default values.
void AddSettingsOptions(CLI::App& app, SettingsOptionValues& values);

// The config file murvo3d reads without --config: murvo3d.ini in $XDG_CONFIG_HOME/murvo3d/ or
// ~/.config/murvo3d/ (%APPDATA%\murvo3d\ on Windows); empty when no folder is known.
std::string DefaultConfigPath();

// Reads the INI file at `path` line by line with CLI11's config reader; a setting given on the
// command line keeps its value. On a bad line `error` names the file and the line.
bool ApplyConfigFile(CLI::App& app, SettingsOptionValues& values, const std::string& path,
                     std::string& error);

// The checked settings: every key name known, one key on one action only.
bool SettingsFromValues(const SettingsOptionValues& values, GameSettingsRecord& settings,
                        std::string& error);

// A config file holding every setting at its value in `settings`, each with a comment.
std::string FormatConfig(const GameSettingsRecord& settings);

// CLI11 may spread a message over lines; the game's complaint is always one line.
std::string OneLine(std::string text);
