// tile_zstd_missing.cpp -- the builds without libzstd (Windows, the browser): zstd tile data is refused
#include "tools/tiled/tile_zstd.h"

bool DecompressZstd(std::string_view, size_t, std::string&, std::string& error) {
    error = "this build of murvo-level cannot read zstd (no zstd library for Windows or the "
            "browser); save the map with zlib or gzip compression, or import it with the Linux build";
    return false;
}
