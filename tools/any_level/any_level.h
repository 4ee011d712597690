// any_level.h -- a level read from any file a level maker has: a text level, a Tiled map or a
// level file, with the words murvo-level and the editor page both say about it
#pragma once

#include <string>

#include "tools/any_level/level_source.h"

// Reads the Tiled map at `path` as `import` does, or gives false with `notes.refusal`; what the
// map holds that the level leaves out is in `notes.warnings` ("PATH: warning: ..."), not refused.
bool ReadTiledLevel(const std::string& path, LevelImage& level, LevelNotes& notes);

// Reads the level at `path` with the reader of `source`.
bool ReadLevelAs(LevelSource source, const std::string& path, LevelImage& level, LevelNotes& notes);

// ReadLevelAs with the reader that the file's name picks.
bool ReadAnyLevel(const std::string& path, LevelImage& level, LevelNotes& notes);
