// png_image_libpng.cpp -- DecodePng and EncodePng of the programs that link libpng
#include "tools/png/png_codec_libpng.h"
#include "tools/png/png_image.h"

bool DecodePng(std::string_view bytes, RgbaImage& image, std::string& error) {
    return DecodePngWith(DecodeCheckedPngWithLibpng, bytes, image, error);
}

bool EncodePng(const RgbaImage& image, bool withAlpha, std::string& bytes) {
    return EncodePngWithLibpng(image, withAlpha, bytes);
}
