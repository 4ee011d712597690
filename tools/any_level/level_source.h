// level_source.h -- a level read from a text level or a level file, and the words murvo-level
// and the editor page both say about it; Tiled maps are any_level.h's
#pragma once

#include <string>
#include <vector>

#include "tools/level/level_image.h"

// The reader a file goes to.
enum class LevelSource { kText, kTiled, kGameFile };

// By the name's extension, in any case: .txt a text level, .tmx, .tmj and .json a Tiled map,
// anything else a level file as the game reads it.
LevelSource LevelSourceOf(const std::string& path);

// What reading a level says besides the level, each line as murvo-level prints it after
// "murvo-level: ".
struct LevelNotes {
    std::string refusal;                   // on failure: one line naming the file and the place
    std::vector<std::string> warnings;     // what a Tiled map holds that the level leaves out
    std::vector<std::string> sourcesRead;  // files read or tried besides the map: tilesets, ...
};

// Each reads the level at `path`, or gives false with `notes.refusal`: a text level as `build`
// reads it, a level file as the game does.
bool ReadTextLevel(const std::string& path, LevelImage& level, LevelNotes& notes);
bool ReadGameLevel(const std::string& path, LevelImage& level, LevelNotes& notes);

// ReadTextLevel for a text level by the name, ReadGameLevel for any other file.
bool ReadTextOrGameLevel(const std::string& path, LevelImage& level, LevelNotes& notes);
