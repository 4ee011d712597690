// command_line.cpp -- parses the game's arguments with CLI11, away from the exception-free engine
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/settings_options.h"
#include "core/printable_text.h"
#include "version.h"

namespace {

// Turns the arguments into a CommandLineResult: options to run with, text to print, or a one-line
// error. The options are declared on a CLI11 app and bound to fields of the result or to locals,
// so parsing fills them in place. Settings are settled afterwards, since the config file to read
// is itself an option; ReadSettings then puts the final values in the result. CLI11 reports help,
// version and bad arguments by throwing, and the handlers here turn these into outcomes.
constexpr const char kProgram[] = "murvo3d";

// A folder, or a file that starts as a zip does ("PK", then a local header or the end record of
// an empty zip): told by its first bytes, as the game tells its files.
std::string FolderOrGameFile(const std::string& path) {
    // Given an error code, these calls return false instead of throwing, so a path that cannot be
    // examined is refused like any other.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return "";
    }
    char magic[4] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than four bytes fails the read and so is no zip.
    const bool zip = std::filesystem::is_regular_file(path, ignored) && file.read(magic, 4) &&
                     magic[0] == 'P' && magic[1] == 'K' &&
                     ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
    // CLI11 takes an empty string from a validator as acceptance and other text as the error
    // message.
    return zip ? "" : Quoted(path) + " is neither a folder nor a game file (a zip)";
}

}  // namespace

CommandLineResult ParseGameCommandLine(int argc, const char* const* argv) {
    CommandLineResult result{CommandLineOutcome::kRun, std::string(),
                             GameCommandLine{"", "", "", false, kDefaultGameSettings}};
    CLI::App app{"MURVO ENGINE 3D: walk through a level of walls, doors and sprites.\n"
                 "Keys: WASD or arrows move, Shift runs, E or Space opens doors, M minimap,\n"
                 "F11 or Alt+Enter fullscreen, F12 screenshot, F5 quick save, F9 quick load,\n"
                 "Esc quits.",
                 kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + kMurvoVersion);
    app.add_option("FOLDER", result.options.folder,
                   "play the level in FOLDER's assets folder (default: the working directory), "
                   "or the game file FOLDER.zip that murvo-pack game makes")
        ->check(CLI::Validator(FolderOrGameFile, ""))
        ->type_name("");
    CLI::Option* record =
        app.add_option("--record", result.options.recordPath,
                       "write what the keys did in every frame to the demo file FILE")
            ->type_name("FILE");
    // The demo must exist at parse time, unlike the one --record names, which is yet to be
    // written.
    CLI::Option* play =
        app.add_option("--play", result.options.playPath,
                       "replay the demo file FILE, then hand the keys back to the player")
            ->type_name("FILE")
            ->check(CLI::ExistingFile.description(""));
    CLI::Option* timedemo =
        app.add_option("--timedemo", result.options.timedemoPath,
                       "play the demo file FILE as fast as frames are made, print how long they "
                       "took, and end")
            ->type_name("FILE")
            ->check(CLI::ExistingFile.description(""));
    // CLI11 applies an exclusion both ways, so these two lines keep all three demo options apart
    // from one another.
    record->excludes(play);
    timedemo->excludes(record)->excludes(play);
    CLI::Option* level = app.add_option("--level", result.options.startLevel,
                   "start at the N-th level of the chain that begins with assets\\map.dat (1 is "
                   "map.dat; a shorter chain starts at its last level)")
        ->type_name("N")
        ->check(CLI::Range(1, INT32_MAX).description(""));
    CLI::Option* continueGame =
        app.add_flag("--continue", result.options.continueGame,
                     "start from the quick save that F5 made (F9 loads it in the game)");
    // An exclusion looks at whether an option was given, not at its value: --continue with --level
    // 1 is refused although 1 is the default.
    continueGame->excludes(level)->excludes(record)->excludes(play)->excludes(timedemo);
    app.add_flag("--watch", result.options.watch,
                 "load assets\\map.dat and the texture pack again whenever they change on disk");
    std::string configPath;
    CLI::Option* config =
        app.add_option("--config", configPath,
                       "read the settings from FILE (default: " + DefaultConfigPath() +
                           ", when it exists)")
            ->type_name("FILE");
    bool printConfig = false;
    app.add_flag("--print-config", printConfig,
                 "print every setting as a config file that reads back to the same settings");
    SettingsOptionValues settings;
    AddSettingsOptions(app, settings);
    try {
        app.parse(argc, argv);
        std::string error;
        // A file named with --config is passed on even if it does not exist, whereas the default
        // path is used only when something is there.
        const bool explicitConfig = config->count() > 0;
        if (!explicitConfig) {
            configPath = DefaultConfigPath();
        }
        std::error_code ignored;
        const bool readConfig =
            !configPath.empty() && (explicitConfig || std::filesystem::exists(configPath, ignored));
        // Called without a config file too, with an empty path, so that settings given as options
        // still reach the result. Its failure outranks --print-config.
        if (!ReadSettings(settings, readConfig ? configPath : std::string(), result.options.settings,
                          error)) {
            result.outcome = CommandLineOutcome::kBadArguments;
            result.text = std::string(kProgram) + ": " + error;
        } else if (printConfig) {
            result.outcome = CommandLineOutcome::kShowText;
            result.text = FormatConfig(result.options.settings);
        }
    } catch (const CLI::CallForHelp&) {
        // Help and version are ParseErrors too in CLI11, so they must be caught before the general
        // handler, or --help would end with exit code 2.
        result.outcome = CommandLineOutcome::kShowText;
        result.text = app.help();
    } catch (const CLI::CallForVersion&) {
        result.outcome = CommandLineOutcome::kShowText;
        result.text = app.version() + "\n";
    } catch (const CLI::ParseError& error) {
        result.outcome = CommandLineOutcome::kBadArguments;
        result.text = std::string(kProgram) + ": " + OneLine(error.what()) + " (see --help)";
    }
    return result;
}
