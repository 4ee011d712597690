// tiled_import.h -- imports a Tiled map file (.tmx, or .tmj/.json) with its external tilesets
#pragma once

#include <string>
#include <vector>

#include "tools/level/level_image.h"

// Reads the map at `path` and the tilesets it names, relative to the map's folder, and converts
// it, with the object templates it uses and the custom property types of the Tiled project
// beside it (the first ".tiled-project" file in the map's folder, when there is one). On failure
// `error` is one line naming the file and the place.
struct TiledImportNotes {
    std::vector<std::string> sourcesRead;  // every file read or tried besides the map
    std::vector<std::string> warnings;     // what the map holds that the level leaves out
};
bool ImportTiledFile(const std::string& path, LevelImage& level, std::string& error,
                     TiledImportNotes* notes = nullptr);
