// png_codec_stb.cpp -- decoding checked PNGs and encoding them through stb_image and stb_image_write
#include "tools/png/png_codec_stb.h"

#include <cstdint>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS kMaxPngSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

bool DecodeCheckedPngWithStb(std::string_view bytes, RgbaImage& image) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // stb matches a 16-bit tRNS colour at 16 bits, then keeps the high byte of each channel:
    // the rule DecodePng gives for both codecs.
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    // stb's words never reach a user (DecodePngWith gives the refusal).
    if (rgba == nullptr) {
        return false;
    }
    image.width = width;
    image.height = height;
    PixelsFromRgbaBytes(rgba, image);
    stbi_image_free(rgba);
    return true;
}

bool EncodePngWithStb(const RgbaImage& image, bool withAlpha, std::string& bytes) {
    std::vector<uint8_t> raw;
    if (!RgbaBytesFromPixels(image, withAlpha, raw)) {
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    bytes.clear();
    return stbi_write_png_to_func(AppendToString, &bytes, image.width, image.height, channels,
                                  raw.data(), image.width * channels) != 0;
}
