// tiled_tmj.h -- Tiled's JSON formats: maps (.tmj, .json) and tilesets (.tsj, .json)
#pragma once

#include <string_view>

#include "tools/tiled/tiled_map.h"

// Throw TiledError naming the layer, object or property, or the line and column of bad JSON.
TiledMap ReadTmjMap(std::string_view text, const TilesetReader& readTileset);
TiledTileset ReadTsjTileset(std::string_view text);
