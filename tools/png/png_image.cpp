// png_image.cpp -- PNG files on whichever codec the program links; the pixel layouts the codecs share
#include "tools/png/png_image.h"

#include <fstream>
#include <iterator>

#include "tools/common/tool_output.h"
#include "tools/png/png_structure.h"

// Decodes and encodes PNGs around a codec chosen elsewhere, and converts between the codecs' bytes
// and packed 32-bit pixels. Reading runs from ReadPng through DecodePng to DecodePngWith, which
// hands the decoder the rebuilt `checked` bytes and not the caller's own. Writing runs from
// WritePng through EncodeScaledPng to EncodePng. A failure at any step returns false and skips the
// steps after it.
bool DecodePngWith(PngDecoder decoder, std::string_view bytes, RgbaImage& image, std::string& error) {
    std::string checked;
    if (!CheckPngStructure(bytes, checked, error)) {
        return false;
    }
    if (!decoder(checked, image)) {
        error = kUndecodablePng;
        return false;
    }
    return true;
}

// The bytes R 0x12, G 0x34, B 0x56, A 0xFF become 0xFF123456. `rgba` must hold width x height x 4
// bytes, as nothing here can check its length.
void PixelsFromRgbaBytes(const uint8_t* rgba, RgbaImage& image) {
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        image.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
}

bool RgbaBytesFromPixels(const RgbaImage& image, bool withAlpha, std::vector<uint8_t>& raw) {
    // The signs are tested first, so a negative side never reaches the cast to size_t, where it
    // would turn into a huge count.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        return false;
    }
    const size_t channels = withAlpha ? 4 : 3;
    raw.resize(image.pixels.size() * channels);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t pixel = image.pixels[i];
        uint8_t* out = &raw[i * channels];
        out[0] = static_cast<uint8_t>(pixel >> 16);
        out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel);
        if (withAlpha) {
            out[3] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    return true;
}

bool EncodeScaledPng(const uint32_t* pixels, int32_t width, int32_t height, int32_t scale,
                     std::string& bytes) {
    if (width <= 0 || height <= 0 || scale <= 0) {
        return false;
    }
    RgbaImage image;
    image.width = width * scale;
    image.height = height * scale;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // Integer division repeats each source pixel: at scale 3, the output columns 6, 7 and
            // 8 all read source column 2.
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                pixels[(y / scale) * width + x / scale];
        }
    }
    return EncodePng(image, false, bytes);
}

bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t scale) {
    std::string bytes;
    std::string error;
    // The && keeps a picture that fails to encode from reaching WriteOutputFile at all.
    return EncodeScaledPng(pixels, width, height, scale, bytes) && WriteOutputFile(path, bytes, error);
}

bool ReadPng(const std::string& path, RgbImage& result) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RgbaImage image;
    std::string error;
    if (!DecodePng(bytes, image, error)) {
        return false;
    }
    result.width = image.width;
    result.height = image.height;
    result.pixels.resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        result.pixels[i] = image.pixels[i] & 0x00FFFFFFu;
    }
    return true;
}
