// tiled_tmx.h -- Tiled's XML formats: maps (.tmx), tilesets (.tsx) and object templates (.tx)
#pragma once

#include <string>
#include <string_view>

#include "tools/tiled/tiled_map.h"

// Throw TiledError naming the layer, object or property, or the line and column of bad XML.
TiledMap ReadTmxMap(std::string_view text, const TilesetReader& readTileset);
TiledTileset ReadTsxTileset(std::string_view text);
// An object template (.tx).
TiledTemplate ReadTxTemplate(std::string_view text);
