// any_level.h -- a level read from any file a level maker has: a text level, a Tiled map or a
// level file, with the words murvo-level and the editor page both say about it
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

// Reads the level at `path` with the reader of `source`; false, with `notes.refusal`, when the
// file is refused. A level file is refused as the game refuses it.
bool ReadLevelAs(LevelSource source, const std::string& path, LevelImage& level, LevelNotes& notes);

// ReadLevelAs with the reader that the file's name picks.
bool ReadAnyLevel(const std::string& path, LevelImage& level, LevelNotes& notes);
