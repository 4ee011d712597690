// png_image.cpp -- PNG files on top of whichever codec the program links
#include "tools/png_image.h"

#include <fstream>
#include <iterator>

#include "tools/tool_files.h"

bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t scale) {
    if (width <= 0 || height <= 0 || scale <= 0) {
        return false;
    }
    RgbaImage image;
    image.width = width * scale;
    image.height = height * scale;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                pixels[(y / scale) * width + x / scale];
        }
    }
    std::string bytes;
    if (!EncodePng(image, false, bytes)) {
        return false;
    }
    // Written under a temporary name and renamed: a failure leaves no file behind, and no reader
    // sees half a picture.
    std::string error;
    return WriteFileAtomically(path, bytes, error);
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
