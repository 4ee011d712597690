// png_image.h -- 8-bit RGB PNG files of 0x00RRGGBB pixel arrays, for murvo-shot and the tests
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first
};

// Writes the pixels enlarged `scale` times in each direction; bits 24-31 are dropped.
// Returns false, and leaves no file behind, when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t scale);

// Reads an 8-bit RGB or RGBA PNG; false when the file is missing or not such a PNG.
bool ReadPng(const std::string& path, RgbImage& image);
