// tiled_import.h -- imports a Tiled map file (.tmx, or .tmj/.json) with its external tilesets
#pragma once

#include <string>
#include <vector>

#include "tools/level/level_image.h"

// Reads the map at `path` and the tilesets it names, relative to the map's folder, and converts
// it. On failure `error` is one line naming the file and the place. `sourcesRead`, when given,
// receives the path of every file that was read or tried: the map and its tilesets.
bool ImportTiledFile(const std::string& path, LevelImage& level, std::string& error,
                     std::vector<std::string>* sourcesRead = nullptr);
