// tiled_tmj.h -- Tiled's JSON formats: maps (.tmj, .json), tilesets (.tsj, .json), templates (.tj)
#pragma once

#include <string_view>

#include "tools/tiled/tiled_map.h"

// Throw TiledError naming the layer, object or property, or the line and column of bad JSON.
TiledMap ReadTmjMap(std::string_view text, const TilesetReader& readTileset);
TiledTileset ReadTsjTileset(std::string_view text);
// The custom property types of a Tiled project file (.tiled-project).
TiledPropertyTypes ReadTiledProject(std::string_view text);
// An object template (.tj, or .json holding "type": "template").
TiledTemplate ReadTjTemplate(std::string_view text);
