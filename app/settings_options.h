// settings_options.h -- the settings as options: the same names on the command line and in a config file
#pragma once

#include <string>

#include "player/settings.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

// The options' own storage, a text per row of the settings table as CLI11 fills it; the texts
// are read by the table's own reader once the command line is parsed.
struct SettingsOptionValues {
    std::string texts[kSettingCount];
    CLI::Option* options[kSettingCount];
};

// Adds an option for every row of the settings table (--always-run, --keys.forward,
// --mouse.sensitivity, ...).
void AddSettingsOptions(CLI::App& app, SettingsOptionValues& values);

// The config file murvo3d reads without --config: murvo3d.ini in $XDG_CONFIG_HOME/murvo3d/ or
// ~/.config/murvo3d/ (%APPDATA%\murvo3d\ on Windows); empty when no folder is known.
std::string DefaultConfigPath();

// The defaults, then the config file at `configPath` (none when empty), then the settings given
// on the command line, checked: every value in its range, every key name known, one key on one
// action only. On a fault `error` names the file and line or the option.
bool ReadSettings(const SettingsOptionValues& values, const std::string& configPath,
                  GameSettingsRecord& settings, std::string& error);

// The defaults, then the config file at `path`, checked as ReadSettings checks them.
bool ReadConfigFile(const std::string& path, GameSettingsRecord& settings, std::string& error);

// A config file holding every setting at its value in `settings`, each with a comment.
std::string FormatConfig(const GameSettingsRecord& settings);

// CLI11 may spread a message over lines; the game's complaint is always one line.
std::string OneLine(std::string text);
