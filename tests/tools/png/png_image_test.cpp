// png_image_test.cpp -- PNG decoding of every accepted colour type, the same for both codecs
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/png/png_image.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(MURVO_TEST_DATA_DIR) + "/png/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// This file is built once with each codec; both must give these texels.
TEST(PngImageTest, EveryColourTypeDecodesToExactTexels) {
    struct Case {
        const char* file;
        int32_t width;
        int32_t height;
        std::vector<uint32_t> pixels;
    };
    const Case cases[] = {
        {"grey8.png", 2, 2, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
        {"grey8_empty_idat.png", 2, 2, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
        {"grey4_trns.png", 4, 1, {0xFF000000, 0x00555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey_alpha8.png", 2, 1, {0x00C8C8C8, 0xFF646464}},
        {"rgb8_trns_gamma.png", 2, 1, {0x00010203, 0xFFFA8007}},
        {"rgba8.png", 2, 1, {0x64FF00FF, 0xFF008080}},
        {"palette2_trns.png", 3, 1, {0x00FF00FF, 0x7F0A141E, 0xFF28323C}},
        // 16 bits a channel: the high byte of each (0x12FF is 0x12, 0x00FF is 0).
        {"rgb16.png", 3, 1, {0xFF123456, 0xFFFF0001, 0xFF7F8080}},
        {"rgba16.png", 2, 1, {0x80102030, 0x00FFFF00}},
        {"grey_alpha16.png", 2, 1, {0x00ABABAB, 0xFF010101}},
        // The key is matched at 16 bits: 0x1235 is opaque although its high byte is the key's.
        {"grey16_trns.png", 3, 1, {0x00121212, 0xFF121212, 0xFFFFFFFF}},
        {"rgb16_trns.png", 2, 1, {0x00010305, 0xFF010305}},
    };
    for (const Case& c : cases) {
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(DecodePng(Fixture(c.file), image, error)) << c.file << ": " << error;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        EXPECT_EQ(image.pixels, c.pixels) << c.file;
    }
}

TEST(PngImageTest, InterlacedPictureDecodesLikeAPlainOne) {
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(Fixture("rgb8_interlaced.png"), image, error)) << error;
    ASSERT_EQ(image.width, 9);
    ASSERT_EQ(image.height, 9);
    // Pixel (x, y) was stored as red 20x, green 20y, blue x + y.
    EXPECT_EQ(image.pixels[0], 0xFF000000u);
    EXPECT_EQ(image.pixels[5 * 9 + 3], 0xFF3C6408u);
    EXPECT_EQ(image.pixels[1 * 9 + 8], 0xFFA01409u);
    EXPECT_EQ(image.pixels[8 * 9 + 8], 0xFFA0A010u);
}

// A 2 x 1 grey and alpha picture whose compressed pixels are broken in a way stb gives no reason for.
const std::string kBrokenPixelStream(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x02\x00\x00\x00\x01\x08\x04\x00\x00\x00\x5e\x2b\xb7"
    "\x01\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x9f\x01\x08\x00\x0a"
    "\xfc\x01\xff\x13\xc9\x2c\xd7\xee\x94\xcd\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82",
    70);

// Run in a fresh process, where no earlier failure has left a reason behind.
TEST(PngImageDeathTest, BrokenPixelStreamAsTheFirstFailureSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RgbaImage image;
            std::string error;
            const bool decoded = DecodePng(kBrokenPixelStream, image, error);
            std::exit(!decoded && error.rfind("broken PNG", 0) == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PngImageTest, UnacceptedInputsSayWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorStart;
    };
    const Case cases[] = {
        {"empty", "", "not a PNG file"},
        {"text", "hello, this is not a picture", "not a PNG file"},
        {"truncated", Fixture("truncated.png"), "broken PNG"},
        {"signature only", Fixture("grey8.png").substr(0, 8), "broken PNG"},
    };
    for (const Case& c : cases) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes, image, error)) << c.name;
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.name << ": " << error;
    }
}

// A codec's own reasons are library text: every codec failure reads the same, in the tools' words.
TEST(PngImageTest, ACodecFailureIsRefusedInOurOwnWords) {
    const PngDecoder failingCodec = [](std::string_view, RgbaImage&) { return false; };
    RgbaImage image;
    std::string error = "left over";
    EXPECT_FALSE(DecodePngWith(failingCodec, Fixture("grey8.png"), image, error));
    EXPECT_EQ(error, kUndecodablePng);
}

TEST(PngImageTest, EncodedPicturesDecodeToTheSameTexels) {
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0x00FF00FF, 0xFF123456, 0x80ABCDEF, 0xFF000000, 0x01FFFFFF, 0xFE010203};
    for (const bool withAlpha : {true, false}) {
        std::string bytes;
        ASSERT_TRUE(EncodePng(image, withAlpha, bytes));
        RgbaImage decoded;
        std::string error;
        ASSERT_TRUE(DecodePng(bytes, decoded, error)) << error;
        ASSERT_EQ(decoded.width, 3);
        ASSERT_EQ(decoded.height, 2);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const uint32_t expected = withAlpha ? image.pixels[i] : image.pixels[i] | 0xFF000000u;
            EXPECT_EQ(decoded.pixels[i], expected) << "pixel " << i << (withAlpha ? " RGBA" : " RGB");
        }
    }
}
