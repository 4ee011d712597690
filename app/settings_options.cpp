// settings_options.cpp -- an option per row of the settings table, and the config file read under them
#include "app/settings_options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "player/settings_text.h"

namespace {

// Merges the defaults, the config file and the command line into one settings record, each layer
// over the one before. AddSettingsOptions registers the options, and the command line must be
// parsed before ReadSettings, which asks each stored option whether it was given and then reads
// its raw text. Both public readers go through ReadSettingsOver, so a file read alone meets the
// same checks. A fault comes back as false with a message in `error`.
constexpr const char kGroup[] = "Settings (also in the config file; see --print-config)";

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    // Only a regular file: a folder or a FIFO is no settings file, and never hangs the start.
    std::error_code failure;
    // The error_code overload does not throw: a missing path or a failed query simply gives false.
    if (!std::filesystem::is_regular_file(path, failure)) {
        error = "cannot read the config file '" + path + "'";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    // One byte more than the limit is asked for: a file of exactly kMaxConfigBytes passes, a
    // longer one fills the extra byte and is refused below without being read whole.
    text.assign(kMaxConfigBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets both the end and the fail flag, which is the normal
    // case; only a failure without end of file is a fault.
    if (file.bad() || (!file && !file.eof())) {
        error = "cannot read the config file '" + path + "'";
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxConfigBytes) {
        error = "the config file '" + path + "' is larger than 1 MiB";
        return false;
    }
    return true;
}

// ReadSettings, with no setting given on the command line when `values` is null.
bool ReadSettingsOver(const SettingsOptionValues* values, const std::string& configPath,
                      GameSettingsRecord& settings, std::string& error) {
    // The record is overwritten at once and filled in steps, so after a false return it may hold a
    // mix of layers.
    settings = kDefaultGameSettings;
    // Settings given on the command line win over the file.
    uint8_t given[kSettingCount];
    for (int32_t row = 0; row < kSettingCount; ++row) {
        // `values` is tested first because ReadConfigFile passes null; no row is then marked as
        // given, and `values` is not used further down.
        given[row] = values != nullptr && values->options[row]->count() > 0 ? 1 : 0;
    }
    int32_t lineOfRow[kSettingCount] = {};
    char message[kSettingMessageCapacity];
    const std::string inFile = "'" + configPath + "' ";
    if (!configPath.empty()) {
        std::string text;
        if (!ReadFile(configPath, text, error)) {
            return false;
        }
        if (!ReadConfigText(text.data(), text.size(), settings, given, lineOfRow, message)) {
            error = inFile + message;
            return false;
        }
    }
    // Where a row was set: a config line, the command line, or (empty) nowhere.
    auto source = [&](int32_t row) {
        // The option is looked at first, so a row set in both places is reported under its option
        // name, not its config line.
        if (given[row] != 0) {
            return values->options[row]->get_name() + ": ";
        }
        return lineOfRow[row] != 0 ? inFile + "line " + std::to_string(lineOfRow[row]) + ": "
                                   : std::string();
    };
    // Runs after the file is read, so the text of an option has the last word on its row.
    for (int32_t row = 0; row < kSettingCount; ++row) {
        if (given[row] == 0) {
            continue;
        }
        const std::string& text = values->texts[row];
        if (!ReadSettingValue(row, text.data(), text.size(), settings, message)) {
            error = source(row) + message;
            return false;
        }
    }
    uint8_t setRows[kSettingCount];
    for (int32_t row = 0; row < kSettingCount; ++row) {
        setRows[row] = given[row] != 0 || lineOfRow[row] != 0 ? 1 : 0;
    }
    // Must come before the search below, which judges the bindings as this call leaves them.
    GiveWayToBindings(settings, setRows);
    int32_t earlier = 0;
    int32_t later = 0;
    int32_t key = kNoKey;
    if (FindDoubleBinding(settings, earlier, later, key)) {
        const std::string laterSource = source(KeysRowOf(later));
        DescribeDoubleBinding(earlier, later, key, message);
        // The later of the two rows is named if it was set anywhere; if it still has its default,
        // the earlier row is named instead.
        error = (!laterSource.empty() ? laterSource : source(KeysRowOf(earlier))) + message;
        return false;
    }
    return true;
}

}  // namespace

// CLI11 keeps references to `values.texts` and fills them while parsing, so `values` must stay in
// place until the parse is over.
void AddSettingsOptions(CLI::App& app, SettingsOptionValues& values) {
    for (int32_t row = 0; row < kSettingCount; ++row) {
        const SettingRow& setting = kSettingRows[row];
        char name[kSettingTextCapacity];
        SettingFullName(row, name);
        const std::string option = std::string("--") + name;
        CLI::Option* added = nullptr;
        if (setting.kind == kSettingSwitch || setting.kind == kSettingOnOff) {
            const bool onOff = setting.kind == kSettingOnOff;
            // The braces hold the text a bare flag stores and are not part of its name: an on/off
            // flag alone stores "on", with =off it stores "off".
            added = app.add_flag(option + (onOff ? "{on}" : "{true}"), values.texts[row],
                                 std::string(setting.help) + (onOff ? " (=off: off)" : " (=false: off)"));
        } else if (setting.kind == kSettingKeys) {
            added =
                app.add_option(option, values.texts[row], std::string("keys that ") + setting.help)
                    ->type_name("\"KEY [KEY]\"");
        } else {
            added = app.add_option(option, values.texts[row], setting.help)->type_name("NUMBER");
        }
        added->group(kGroup);
        values.options[row] = added;
    }
}

// A variable that is set but empty counts as unset. With XDG_CONFIG_HOME empty and HOME=/home/x
// the result is /home/x/.config/murvo3d/murvo3d.ini. Whether the file exists is not checked here,
// and ReadSettings refuses a path without a regular file.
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

bool ReadSettings(const SettingsOptionValues& values, const std::string& configPath,
                  GameSettingsRecord& settings, std::string& error) {
    return ReadSettingsOver(&values, configPath, settings, error);
}

bool ReadConfigFile(const std::string& path, GameSettingsRecord& settings, std::string& error) {
    return ReadSettingsOver(nullptr, path, settings, error);
}

std::string FormatConfig(const GameSettingsRecord& settings) {
    char text[kConfigTextCapacity];
    return std::string(text, FormatConfigText(settings, true, text));
}

// Trailing line breaks are dropped, and each inner break character becomes one space: "a\r\nb\n"
// gives "a", two spaces, "b".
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
