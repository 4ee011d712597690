// tile_data.h -- the tile layer data of Tiled maps: CSV, or base64 with no, zlib, gzip or zstd
// compression, decoded to gids
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The `count` gids of a layer or chunk; `place` ("layer 'walls'") starts every error message.
// Throws TiledError.
std::vector<uint32_t> DecodeTileData(const std::string& encoding, const std::string& compression,
                                     std::string_view text, size_t count, const std::string& place);
