// settings_options.cpp -- settings options, config lines read with CLI11, checked and printed back
#include "app/settings_options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "player/key_names.h"

namespace {

// The config names of the actions, in action order, and what each does.
struct ActionName {
    const char* name;
    const char* purpose;
};

constexpr ActionName kActionNames[kBindableActionCount] = {
    {"forward", "walk forward"},
    {"back", "walk back"},
    {"strafe-left", "step to the left"},
    {"strafe-right", "step to the right"},
    {"turn-left", "turn to the left"},
    {"turn-right", "turn to the right"},
    {"use", "open or close the door right in front of you"},
    {"run", "run while held (walk while held with always-run)"},
    {"minimap", "switch the minimap on and off"},
    {"exit", "end the game (the first press lets a taken mouse go)"},
    {"mute", "sound off and on"},
};

// values.options holds --always-run first, then the actions' key lists in action order.
constexpr size_t kFirstKeyOption = 1;

constexpr const char* kSections[] = {"keys", "mouse", "gamepad", "sound"};

// Far more than any settings file needs.
constexpr std::streamsize kMaxConfigBytes = 1 << 20;

constexpr double kSensitivityScale = 100.0;

// Text of the user's shown in a message, cut where a line would grow long.
std::string ShownText(const std::string& text) {
    constexpr size_t kShownBytes = 40;
    return text.size() <= kShownBytes ? text : text.substr(0, kShownBytes) + "...";
}

// The key list of one action: blank-separated names, at most kKeysPerAction of them.
bool ParseKeyList(const std::string& text, int32_t (&keys)[kKeysPerAction], std::string& error) {
    for (int32_t& key : keys) {
        key = kNoKey;
    }
    std::istringstream words(text);
    std::string word;
    int32_t count = 0;
    while (words >> word) {
        const int32_t key = KeyFromName(word.data(), word.size());
        if (key == kNoKey) {
            error = "unknown key '" + ShownText(word) + "'";
            return false;
        }
        if (key == VK_F11 || key == VK_F12) {
            error = "key " + word + " is kept for " + (key == VK_F11 ? "fullscreen" : "screenshots");
            return false;
        }
        if (count == kKeysPerAction) {
            error = "more than two keys";
            return false;
        }
        if (count == 1 && keys[0] == key) {
            continue;
        }
        keys[count++] = key;
    }
    return true;
}

std::string KeyListText(const int32_t (&keys)[kKeysPerAction]) {
    std::string text;
    for (int32_t key : keys) {
        const char* name = KeyName(key);
        if (key == kNoKey || name == nullptr) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += name;
    }
    return text;
}

// A number from `low` to `high` (a whole one when `whole`), refused in the game's own words.
CLI::Validator NumberFrom(double low, double high, bool whole) {
    return CLI::Validator(
        [=](std::string& text) {
            const char* begin = text.c_str();
            char* end = nullptr;
            const double value = whole ? static_cast<double>(std::strtol(begin, &end, 10))
                                       : std::strtod(begin, &end);
            const bool number = !text.empty() && end == begin + text.size() &&
                                std::isfinite(value) && value >= low && value <= high;
            if (number) {
                return std::string();
            }
            std::ostringstream message;
            message << "'" << ShownText(text) << "' is not a " << (whole ? "whole " : "")
                    << "number from " << low << " to " << high;
            return message.str();
        },
        "NUMBER");
}

const CLI::Validator kKeyListCheck(
    [](std::string& text) {
        int32_t keys[kKeysPerAction];
        std::string error;
        return ParseKeyList(text, keys, error) ? std::string() : error;
    },
    "KEYS");

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

bool IsKnownSection(const std::string& name) {
    for (const char* section : kSections) {
        if (name == section) {
            return true;
        }
    }
    return false;
}

std::string Boolean(uint8_t value) {
    return value != 0 ? "true" : "false";
}

// Hundredths written as a decimal without trailing zeros: 1600 as 16, 1250 as 12.5.
std::string Hundredths(int32_t value) {
    std::string text = std::to_string(value / 100);
    const int32_t fraction = value % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text;
}

}  // namespace

void AddSettingsOptions(CLI::App& app, SettingsOptionValues& values) {
    const GameSettingsRecord& defaults = kDefaultGameSettings;
    values.alwaysRun = defaults.alwaysRun != 0;
    values.mouseTurn = defaults.mouseTurn != 0;
    values.mouseSensitivity = defaults.mouseSensitivity / kSensitivityScale;
    values.mouseInvert = defaults.mouseInvert != 0;
    values.gamepadEnabled = defaults.gamepadEnabled != 0;
    values.gamepadDeadzone = defaults.gamepadDeadzone;
    values.gamepadTurnSpeed = defaults.gamepadTurnSpeed;
    values.soundVolume = defaults.soundVolume;
    values.musicVolume = defaults.musicVolume;
    values.soundCaptions = defaults.soundCaptions != 0;
    const std::string group = "Settings (also in the config file; see --print-config)";
    auto add = [&](CLI::Option* option) {
        option->group(group);
        values.options.push_back(option);
    };
    add(app.add_flag("--always-run{true}", values.alwaysRun,
                     "running is the default and Shift walks (=false: off)"));
    for (int32_t action = 0; action < kBindableActionCount; ++action) {
        values.keys[action] = KeyListText(defaults.keys[action]);
        add(app.add_option(std::string("--keys.") + kActionNames[action].name, values.keys[action],
                           std::string("keys that ") + kActionNames[action].purpose)
                ->type_name("\"KEY [KEY]\"")
                ->check(kKeyListCheck));
    }
    add(app.add_flag("--mouse.turn{true}", values.mouseTurn,
                     "a click in the picture takes the mouse, which then turns (=false: off)"));
    add(app.add_option("--mouse.sensitivity", values.mouseSensitivity,
                       "angle units (512 per turn) per 100 counts of mouse motion")
            ->check(NumberFrom(0.0, kMaxMouseSensitivity / kSensitivityScale, false)));
    add(app.add_flag("--mouse.invert{true}", values.mouseInvert,
                     "motion to the right turns left (=false: off)"));
    add(app.add_flag("--gamepad.enabled{true}", values.gamepadEnabled,
                     "read a connected gamepad (=false: off)"));
    add(app.add_option("--gamepad.deadzone", values.gamepadDeadzone,
                       "stick travel, of 32767, that counts as centred")
            ->check(NumberFrom(0, kMaxGamepadDeadzone, true)));
    add(app.add_option("--gamepad.turn-speed", values.gamepadTurnSpeed,
                       "angle units per frame with the right stick fully aside")
            ->check(NumberFrom(0, kMaxGamepadTurnSpeed, true)));
    add(app.add_option("--sound.volume", values.soundVolume, "loudness of every sound, 0 to 100")
            ->check(NumberFrom(0, kMaxSoundVolume, true)));
    add(app.add_option("--sound.music", values.musicVolume,
                       "loudness of the music, 0 to 100 of the volume")
            ->check(NumberFrom(0, kMaxSoundVolume, true)));
    add(app.add_flag("--sound.captions{true}", values.soundCaptions,
                     "a caption in the picture for each sound heard (=off: none)"));
}

std::string DefaultConfigPath() {
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    if (appData != nullptr && appData[0] != '\0') {
        return std::string(appData) + "\\murvo3d\\murvo3d.ini";
    }
#else
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] != '\0') {
        return std::string(configHome) + "/murvo3d/murvo3d.ini";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/murvo3d/murvo3d.ini";
    }
#endif
    return std::string();
}

bool ApplyConfigFile(CLI::App& app, SettingsOptionValues& values, const std::string& path,
                     std::string& error) {
    // Only a regular file: a folder or a FIFO is no settings file, and never hangs the start.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) {
        error = "cannot read the config file '" + path + "'";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<size_t>(kMaxConfigBytes) + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad() || (!file && !file.eof())) {
        error = "cannot read the config file '" + path + "'";
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (static_cast<std::streamsize>(text.size()) > kMaxConfigBytes) {
        error = "the config file '" + path + "' is larger than 1 MiB";
        return false;
    }
    // Settings given on the command line win over the file.
    std::set<const CLI::Option*> given;
    for (const CLI::Option* option : values.options) {
        if (option->count() > 0) {
            given.insert(option);
        }
    }
    const CLI::ConfigINI reader;
    std::istringstream lines(text);
    std::string line;
    std::string section;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        const std::string where = "'" + path + "' line " + std::to_string(lineNumber) + ": ";
        const std::string trimmed = Trimmed(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            section = Trimmed(trimmed.substr(1, trimmed.size() - 2));
            if (!IsKnownSection(section)) {
                error = where + "unknown section [" + section + "]";
                return false;
            }
            continue;
        }
        std::istringstream one((section.empty() ? "" : "[" + section + "]\n") + line + "\n");
        for (const CLI::ConfigItem& item : reader.from_config(one)) {
            if (item.name == "++" || item.name == "--") {
                continue;
            }
            const std::string name = item.fullname();
            CLI::Option* option = app.get_option_no_throw("--" + name);
            bool isSetting = false;
            for (const CLI::Option* setting : values.options) {
                isSetting = isSetting || setting == option;
            }
            if (!isSetting) {
                error = where + "unknown setting '" + name + "'";
                return false;
            }
            if (given.count(option) != 0) {
                continue;
            }
            const bool keyList = name.rfind("keys.", 0) == 0;
            if (!keyList && item.inputs.size() != 1) {
                error = where + name + ": one value expected";
                return false;
            }
            try {
                option->clear();
                option->add_result(keyList ? Joined(item.inputs) : item.inputs.front());
                option->run_callback();
            } catch (const CLI::ConversionError&) {
                // Only the switches convert without a check of their own.
                error = where + name + ": '" + ShownText(item.inputs.front()) +
                        "' is not true or false";
                return false;
            } catch (const CLI::ParseError& failure) {
                // The line already names the setting; CLI11 starts with the option's name too.
                std::string reason = OneLine(failure.what());
                const std::string optionName = "--" + name + ": ";
                if (reason.rfind(optionName, 0) == 0) {
                    reason.erase(0, optionName.size());
                }
                error = where + name + ": " + reason;
                return false;
            }
            for (int32_t action = 0; action < kBindableActionCount; ++action) {
                if (name == std::string("keys.") + kActionNames[action].name) {
                    values.keySources[action] = where;
                }
            }
        }
    }
    return true;
}

bool SettingsFromValues(const SettingsOptionValues& values, GameSettingsRecord& settings,
                        std::string& error) {
    settings = kDefaultGameSettings;
    // Where an action's keys came from: a config line, the command line, or (empty) nowhere.
    auto source = [&values](int32_t action) {
        if (!values.keySources[action].empty()) {
            return values.keySources[action];
        }
        const CLI::Option* option = values.options[kFirstKeyOption + action];
        return option->count() > 0 ? option->get_name() + ": " : std::string();
    };
    for (int32_t action = 0; action < kBindableActionCount; ++action) {
        const std::string own = source(action);
        if (!ParseKeyList(values.keys[action], settings.keys[action], error)) {
            error = own + error;
            return false;
        }
        for (int32_t earlier = 0; earlier < action; ++earlier) {
            for (int32_t& key : settings.keys[action]) {
                if (key != kNoKey && IsBoundIn(settings, earlier, key) && action == kActionMute &&
                    own.empty()) {
                    // The mute key's default gives way to a key chosen for another action.
                    key = kNoKey;
                }
                if (key != kNoKey && IsBoundIn(settings, earlier, key)) {
                    const std::string where = !own.empty() ? own : source(earlier);
                    error = where + "key " + KeyName(key) + " is bound to " +
                            kActionNames[earlier].name + " and " + kActionNames[action].name;
                    return false;
                }
            }
        }
    }
    settings.alwaysRun = values.alwaysRun ? 1 : 0;
    settings.mouseTurn = values.mouseTurn ? 1 : 0;
    settings.mouseSensitivity =
        static_cast<int32_t>(std::lround(values.mouseSensitivity * kSensitivityScale));
    settings.mouseInvert = values.mouseInvert ? 1 : 0;
    settings.gamepadEnabled = values.gamepadEnabled ? 1 : 0;
    settings.gamepadDeadzone = values.gamepadDeadzone;
    settings.gamepadTurnSpeed = values.gamepadTurnSpeed;
    settings.soundVolume = values.soundVolume;
    settings.musicVolume = values.musicVolume;
    settings.soundCaptions = values.soundCaptions ? 1 : 0;
    return true;
}

std::string FormatConfig(const GameSettingsRecord& settings) {
    std::string text =
        "# murvo3d settings: murvo3d reads them from --config FILE or from murvo3d.ini in its\n"
        "# config folder; every setting is also an option (--always-run, --keys.forward=...).\n"
        "\n"
        "# true: running is the default and Shift walks\n"
        "always-run = " + Boolean(settings.alwaysRun) + "\n"
        "\n"
        "# One or two key names per action, blank-separated; nothing: no key. Names: letters,\n"
        "# digits, Up Down Left Right Space Shift Esc Tab Enter Backspace Ctrl Alt, F1-F10,\n"
        "# Keypad0-Keypad9 Keypad+ Keypad- Keypad* Keypad/ Keypad. (F11, F12 and Alt+Enter are kept)\n"
        "[keys]\n";
    for (int32_t action = 0; action < kBindableActionCount; ++action) {
        text += std::string("# ") + kActionNames[action].purpose + "\n";
        text += std::string(kActionNames[action].name) + " = " + KeyListText(settings.keys[action]) +
                "\n";
    }
    text += "\n[mouse]\n"
            "# true: a click in the picture takes the mouse and its motion turns; Esc lets it go\n"
            "turn = " + Boolean(settings.mouseTurn) + "\n"
            "# angle units (512 per turn) per 100 counts of motion, in steps of 0.01\n"
            "sensitivity = " + Hundredths(settings.mouseSensitivity) + "\n"
            "# true: motion to the right turns left\n"
            "invert = " + Boolean(settings.mouseInvert) + "\n"
            "\n[gamepad]\n"
            "# true: a connected pad walks, turns, opens doors\n"
            "enabled = " + Boolean(settings.gamepadEnabled) + "\n"
            "# stick travel, of 32767, that counts as centred\n"
            "deadzone = " + std::to_string(settings.gamepadDeadzone) + "\n"
            "# angle units per frame with the right stick fully aside\n"
            "turn-speed = " + std::to_string(settings.gamepadTurnSpeed) + "\n"
            "\n[sound]\n"
            "# loudness of every sound, 0 (silent) to 100\n"
            "volume = " + std::to_string(settings.soundVolume) + "\n"
            "# loudness of the music, 0 to 100 of the volume\n"
            "music = " + std::to_string(settings.musicVolume) + "\n"
            "# on: a caption in the picture names each sound heard, for a second\n"
            "captions = " + (settings.soundCaptions != 0 ? "on" : "off") + "\n";
    return text;
}

std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}
