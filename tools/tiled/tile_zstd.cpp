// tile_zstd.cpp -- zstd decompression of tile data through libzstd
#include "tools/tiled/tile_zstd.h"

#include <zstd.h>

bool DecompressZstd(std::string_view input, size_t expected, std::string& output, std::string& error) {
    // One byte more than expected shows data that is too long.
    output.assign(expected + 1, '\0');
    const size_t size = ZSTD_decompress(output.data(), output.size(), input.data(), input.size());
    if (ZSTD_isError(size) != 0) {
        error = "the zstd data is broken or cut short";
        return false;
    }
    if (size != expected) {
        error = "zstd data holds " + std::to_string(size) + " bytes, not " + std::to_string(expected);
        return false;
    }
    output.resize(size);
    return true;
}
