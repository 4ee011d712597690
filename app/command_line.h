// command_line.h -- the game's command line: an optional level folder, a demo to record or play
#pragma once

#include <string>

// What the player asked for; empty strings where an option was not given.
struct GameCommandLine {
    std::string folder;      // plays this folder's assets\ as if it were the working directory
    std::string recordPath;  // writes every frame's key queries to this demo file
    std::string playPath;    // takes every frame's key queries from this demo file
    bool watch = false;      // loads the level file and the texture pack again when they change
};

enum class CommandLineOutcome {
    kRun,           // start the game with `options`
    kShowText,      // print `text` (help or version) and end with exit code 0
    kBadArguments,  // print `text`, one line, and end with exit code 2
};

struct CommandLineResult {
    CommandLineOutcome outcome;
    std::string text;
    GameCommandLine options;
};

// argv[0] is the program; the rest are the arguments as the shell split them.
CommandLineResult ParseGameCommandLine(int argc, const char* const* argv);
