// game_setup.h -- what the command line asks for, done before the engine starts
#pragma once

#include <string>

#include "app/command_line.h"

// Opens the demo to record or reads the demo to play (both relative to the working directory
// the game was started in), then makes the level folder the working directory. On failure
// `error` is one line naming the file and the place, and nothing has changed.
bool PrepareGame(const GameCommandLine& options, std::string& error);
