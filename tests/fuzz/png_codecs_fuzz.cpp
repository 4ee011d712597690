// png_codecs_fuzz.cpp -- decodes arbitrary bytes with both PNG codecs: they must refuse alike or give
// the same texels
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/png_chunk_crcs.h"
#include "tools/png/png_codec_libpng.h"
#include "tools/png/png_codec_stb.h"
#include "tools/png/png_image.h"

namespace {

void DecodeWithBoth(std::string_view bytes) {
    RgbaImage byLibpng;
    RgbaImage byStb;
    std::string libpngError;
    std::string stbError;
    const bool libpngDecoded = DecodePngWith(DecodeCheckedPngWithLibpng, bytes, byLibpng, libpngError);
    const bool stbDecoded = DecodePngWith(DecodeCheckedPngWithStb, bytes, byStb, stbError);
    if (libpngDecoded != stbDecoded ||
        (libpngDecoded && (byLibpng.width != byStb.width || byLibpng.height != byStb.height ||
                           byLibpng.pixels != byStb.pixels))) {
        __builtin_trap();
    }
}

}  // namespace

// As it comes, and with its CRCs made right, so that mutations also reach the pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeWithBoth(bytes);
    DecodeWithBoth(WithChunkCrcsFixed(bytes));
    return 0;
}
