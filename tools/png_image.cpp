// png_image.cpp -- PNG reading and writing through libpng's simplified API
#include "tools/png_image.h"

#include <png.h>

#include <cstring>

#include "tools/tool_files.h"

bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t scale) {
    if (width <= 0 || height <= 0 || scale <= 0) {
        return false;
    }
    const int32_t outWidth = width * scale;
    const int32_t outHeight = height * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(outWidth) * outHeight * 3);
    for (int32_t y = 0; y < outHeight; ++y) {
        for (int32_t x = 0; x < outWidth; ++x) {
            const uint32_t pixel = pixels[(y / scale) * width + x / scale];
            uint8_t* out = &rgb[(static_cast<size_t>(y) * outWidth + x) * 3];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(outWidth);
    image.height = static_cast<png_uint_32>(outHeight);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory first, then written under a temporary name and renamed: a failure
    // leaves no file behind, and no reader sees half a picture.
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    std::string encoded(size, '\0');
    const int ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0,
                                             nullptr);
    png_image_free(&image);
    std::string error;
    return ok != 0 && WriteFileAtomically(path, std::string_view(encoded.data(), size), error);
}

bool ReadPng(const std::string& path, RgbImage& result) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    result.width = static_cast<int32_t>(image.width);
    result.height = static_cast<int32_t>(image.height);
    result.pixels.resize(static_cast<size_t>(result.width) * result.height);
    for (size_t i = 0; i < result.pixels.size(); ++i) {
        result.pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    }
    return true;
}
