// png_image_stb.cpp -- DecodePng and EncodePng of the programs that link stb (the Windows build)
#include "tools/png/png_codec_stb.h"
#include "tools/png/png_image.h"

bool DecodePng(std::string_view bytes, RgbaImage& image, std::string& error) {
    return DecodePngWith(DecodeCheckedPngWithStb, bytes, image, error);
}

bool EncodePng(const RgbaImage& image, bool withAlpha, std::string& bytes) {
    return EncodePngWithStb(image, withAlpha, bytes);
}
