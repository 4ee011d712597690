// command_line.h -- the game's command line: a level folder or game file, a demo to record or play, the settings
#pragma once

#include <cstdint>
#include <string>

#include "player/settings.h"

// What the player asked for; empty strings where an option was not given.
struct GameCommandLine {
    std::string folder;      // plays this folder's assets\ as if it were the working directory,
                             // or the game file (a zip of them) at this path
    std::string recordPath;  // writes every frame's input to this demo file
    std::string playPath;    // takes every frame's input from this demo file
    bool watch = false;      // loads the level file and the texture pack again when they change
    // From the command line over the config file over the defaults.
    GameSettingsRecord settings = kDefaultGameSettings;
    // Plays this demo file without pacing, prints the frame times and ends.
    std::string timedemoPath{};
    // Starts at this level of the chain from map.dat; 1 is map.dat.
    int32_t startLevel = 1;
    // Starts from the quick save in the data folder.
    bool continueGame = false;
};

enum class CommandLineOutcome {
    kRun,           // start the game with `options`
    kShowText,      // print `text` (help, version or the settings) and end with exit code 0
    kBadArguments,  // print `text`, one line, and end with exit code 2
};

struct CommandLineResult {
    CommandLineOutcome outcome;
    std::string text;
    GameCommandLine options;
};

// argv[0] is the program; the rest are the arguments as the shell split them.
CommandLineResult ParseGameCommandLine(int argc, const char* const* argv);
