// png_read_fuzz.cpp -- feeds arbitrary bytes to the PNG decoder that murvo-pack reads textures with
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/png/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RgbaImage image;
    std::string error;
    const bool decoded = DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), image, error);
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
    return 0;
}
