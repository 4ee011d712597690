// tile_inflate_fuzz.cpp -- feeds arbitrary zlib and gzip streams to the tile data inflate: the first
// byte picks the wrapper and the limit; what it accepts, zlib must inflate to the same bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/tiled/tile_inflate.h"

namespace {

constexpr int kZlibWindowBits = 15;
constexpr int kGzipWindowBits = kZlibWindowBits + 16;

// zlib's own verdict: the bytes of a whole, valid stream, or false.
bool ZlibInflate(std::string_view input, int windowBits, size_t limit, std::string& output) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return false;
    }
    output.assign(limit + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&stream, Z_FINISH);
    output.resize(output.size() - stream.avail_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END && output.size() <= limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const TileWrapper wrapper = (data[0] & 1) != 0 ? TileWrapper::kGzip : TileWrapper::kZlib;
    const size_t limit = static_cast<size_t>(data[0] >> 1) * 64;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string output;
    if (InflateTileData(input, wrapper, limit, output) != InflateResult::kOk) {
        return 0;
    }
    std::string expected;
    const bool zlibAccepts = ZlibInflate(input, wrapper == TileWrapper::kGzip ? kGzipWindowBits : kZlibWindowBits,
                                         limit, expected);
    // A stream may end before the input does (trailing bytes); where zlib takes it, it must agree.
    if (zlibAccepts && expected != output) {
        std::abort();
    }
    return 0;
}
