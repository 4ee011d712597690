// texture_bank_test.cpp -- the generated textures, texel by texel
#include <gtest/gtest.h>

#include "tests/support/engine_reset.h"
#include "world/texture_bank.h"

namespace {

class GeneratedTextures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResetEngineState();
        GenerateTextures();
    }
};

uint32_t Texel(int slot, int v, int u) {
    return TextureBank[slot * kTexelsPerSlot + v * kTextureSize + u];
}

}  // namespace

TEST_F(GeneratedTextures, TellingTexels) {
    struct Case {
        int slot, v, u;
        uint32_t color;
    };
    const Case cases[] = {
        {1, 0, 0, 0x00555555},        {1, 2, 2, 0x00852215},      {1, 3, 5, 0x00852215 + 24},
        {1, 20, 0, 0x00852215 + 16},  {1, 20, 16, 0x00555555},    {1, 20, 17, 0x00555555},
        {1, 20, 18, 0x00852215 + 24}, {2, 0, 0, 0x00201005},      {2, 3, 1, 0x00683A12 + 24},
        {2, 7, 33, 0x00683A12 + 24},  {3, 0, 5, 0x00222222},      {3, 5, 0, 0x00222222},
        {3, 1, 1, 0x00555555 + 16},   {3, 10, 10, 0x00555555 + 32}, {4, 10, 14, 0x00A0B0C0},
        {4, 10, 15, 0x00606570},      {4, 118, 114, 0x00A0B0C0},  {4, 64, 64, 0x00606570},
        {5, 7, 64, 0x00333333},       {5, 127, 64, 0x00502D15},   {5, 8, 119, 0x00502D15},
        {5, 8, 120, 0x00333333},      {5, 64, 100, 0x00FFD000},   {5, 64, 106, 0x00FFD000},
        {5, 64, 107, 0x00502D15},     {7, 0, 7, 0x0070B0C0},      {7, 0, 8, 0x00408090},
        {7, 0, 15, 0x00408090},       {7, 0, 16, 0x0070B0C0},     {8, 0, 64, 0x00606060},
        {8, 122, 64, 0x00606060},     {8, 121, 64, 0x00403020},   {8, 6, 6, 0x00403020},
        {8, 20, 6, 0x00907050},       {8, 30, 30, 0x00403020},    {9, 0, 0, 0x00555555},
        {9, 0, 1, 0x00D8D0C0 + 1},    {9, 1, 0, 0x00D8D0C0 + 1},  {9, 127, 127, 0x00D8D0C0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Texel(c.slot, c.v, c.u), c.color)
            << "slot " << c.slot << " (" << c.v << ", " << c.u << ")";
    }
}

TEST_F(GeneratedTextures, UngeneratedSlotsStayBlack) {
    for (int slot : {0, 6, 10, 11, 12, 13, 14, 15}) {
        for (int i = 0; i < kTexelsPerSlot; ++i) {
            ASSERT_EQ(TextureBank[slot * kTexelsPerSlot + i], 0u) << "slot " << slot;
        }
    }
}

TEST_F(GeneratedTextures, NoTexelIsTransparentAndTopBytesAreClear) {
    for (uint32_t texel : TextureBank) {
        ASSERT_NE(texel, kColorKey);
        ASSERT_EQ(texel >> 24, 0u);
    }
}

TEST_F(GeneratedTextures, GenerationIsRepeatableAndLeavesOtherSlotsAlone) {
    TextureBank[0] = 0xDEADBEEF;
    TextureBank[6 * kTexelsPerSlot + 5] = 0x12345678;
    const uint32_t brick = Texel(1, 20, 18);
    GenerateTextures();
    EXPECT_EQ(TextureBank[0], 0xDEADBEEFu);
    EXPECT_EQ(TextureBank[6 * kTexelsPerSlot + 5], 0x12345678u);
    EXPECT_EQ(Texel(1, 20, 18), brick);
    TextureBank[0] = 0;
    TextureBank[6 * kTexelsPerSlot + 5] = 0;
}

// The column-major copy: texel (v, u) of slot s at row v of column u, row 0 once more after
// row 127, and slot indices wrapping like the bank's.
TEST(TextureColumns, RebuildCopiesEachTexelIntoItsColumnAndRepeatsRowZero) {
    ResetEngineState();
    TextureBank[3 * kTexelsPerSlot + 5 * kTextureSize + 7] = 0x00ABCDEFu;
    TextureBank[3 * kTexelsPerSlot + 0 * kTextureSize + 7] = 0x00123456u;
    TextureBank[15 * kTexelsPerSlot + 127 * kTextureSize + 127] = 0xFF00FF00u;
    RebuildTextureColumns();
    EXPECT_EQ(TextureColumn(3, 7)[5], 0x00ABCDEFu);
    EXPECT_EQ(TextureColumn(19, 7)[5], 0x00ABCDEFu);
    EXPECT_EQ(TextureColumn(3, 7)[0], 0x00123456u);
    EXPECT_EQ(TextureColumn(3, 7)[128], 0x00123456u);
    EXPECT_EQ(TextureColumn(3, 5)[7], 0u);
    EXPECT_EQ(TextureColumn(15, 127)[127], 0xFF00FF00u);
    EXPECT_EQ(TextureColumn(15, 127)[128], 0u);
    ResetEngineState();
}
