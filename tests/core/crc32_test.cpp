// crc32_test.cpp -- the CRC-32 gives the published check values and continues across pieces
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/crc32.h"

namespace {

struct CrcCase {
    const char* text;
    uint32_t crc;
};

// The check value of "123456789" and other values zlib's crc32 gives.
constexpr CrcCase kCases[] = {
    {"", 0x00000000u},
    {"a", 0xE8B7BE43u},
    {"123456789", 0xCBF43926u},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
};

}  // namespace

TEST(Crc32Test, GivesTheValuesZlibGives) {
    for (const CrcCase& c : kCases) {
        EXPECT_EQ(UpdateCrc32(0, c.text, std::strlen(c.text)), c.crc) << c.text;
    }
}

TEST(Crc32Test, ContinuesOverPiecesAsOverTheWhole) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (size_t split = 0; split <= text.size(); ++split) {
        const uint32_t first = UpdateCrc32(0, text.data(), split);
        EXPECT_EQ(UpdateCrc32(first, text.data() + split, text.size() - split), 0x414FA339u)
            << "split at " << split;
    }
}
