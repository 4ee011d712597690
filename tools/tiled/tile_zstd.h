// tile_zstd.h -- zstd decompression of tile data, where the build has libzstd
#pragma once

#include <string>
#include <string_view>

// Decompresses `input`, which must hold exactly `expected` bytes once decompressed. On failure
// `error` says why in a few words.
bool DecompressZstd(std::string_view input, size_t expected, std::string& output, std::string& error);
