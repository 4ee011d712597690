// tile_inflate.h -- zlib and gzip decompression of tile data through stb's inflate, on every target
#pragma once

#include <string>
#include <string_view>

enum class TileWrapper { kZlib, kGzip };

enum class InflateResult { kOk, kBroken, kTooLong };

// Inflates `input` (a zlib stream, or a gzip member) into at most `limit` bytes of `output`. A
// stream whose checksum does not match what it inflates to counts as broken.
InflateResult InflateTileData(std::string_view input, TileWrapper wrapper, size_t limit,
                              std::string& output);
