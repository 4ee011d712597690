// golden_picture.cpp -- exact comparison of pictures with reviewed PNGs, and their rewrite
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tools/png/png_image.h"

namespace {

// Compares a picture pixel by pixel with a stored PNG, or writes that PNG when the environment
// variable is exactly "1"; unset, empty or with another value, it compares. An update run returns
// before the comparison, so it checks nothing but that the file could be written.
bool UpdateRequested() {
    const char* update = std::getenv("MURVO_UPDATE_GOLDEN");
    return update != nullptr && std::strcmp(update, "1") == 0;
}

}  // namespace

void ExpectMatchesGoldenPicture(const std::string& fileName, const uint32_t* pixels, int32_t width,
                                int32_t height, int32_t scale) {
    const std::string path = std::string(MURVO_TEST_DATA_DIR) + "/" + fileName;
    if (UpdateRequested()) {
        ASSERT_TRUE(WritePng(path, pixels, width, height, scale)) << path;
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(ReadPng(path, golden)) << path << " is missing; MURVO_UPDATE_GOLDEN=1 writes it";
    // The sizes must match before the loops, which run over the stored picture and would otherwise
    // index past the end of the caller's pixels.
    ASSERT_EQ(golden.width, width * scale) << path;
    ASSERT_EQ(golden.height, height * scale) << path;
    int32_t differing = 0;
    int32_t firstX = -1;
    int32_t firstY = -1;
    for (int32_t y = 0; y < golden.height; ++y) {
        for (int32_t x = 0; x < golden.width; ++x) {
            const uint32_t expected = golden.pixels[static_cast<size_t>(y) * golden.width + x];
            // Dividing by the scale leads back to the source pixel: at scale 3, column 7 comes
            // from column 2. The mask drops the top byte, which holds no colour.
            const uint32_t actual =
                pixels[static_cast<size_t>(y / scale) * width + x / scale] & 0x00FFFFFFu;
            // The count goes up for differing pixels alone, as && stops before it otherwise, and
            // its old value of 0 marks the first. Enlarged pixels are counted, so at scale 3 one
            // wrong source pixel adds 9.
            if (expected != actual && differing++ == 0) {
                firstX = x / scale;
                firstY = y / scale;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first difference at (" << firstX << ", " << firstY << ") against "
                            << path << "; if the change is intended, rerun with "
                            << "MURVO_UPDATE_GOLDEN=1 and review the pictures";
}
