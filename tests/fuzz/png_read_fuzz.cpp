// png_read_fuzz.cpp -- feeds arbitrary bytes to the PNG decoder that murvo-pack reads textures with
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/png_chunk_crcs.h"
#include "tools/png/png_image.h"

namespace {

void Decode(std::string_view bytes) {
    RgbaImage image;
    std::string error;
    const bool decoded = DecodePng(bytes, image, error);
    if (decoded) {
        // A decoded picture is whole and within the size limit; a refusal always says why.
        if (image.width < 1 || image.height < 1 || image.width > kMaxPngSide ||
            image.height > kMaxPngSide ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
}

}  // namespace

// As it comes, and with its CRCs made right, so that mutations also reach the pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Decode(bytes);
    Decode(WithChunkCrcsFixed(bytes));
    return 0;
}
