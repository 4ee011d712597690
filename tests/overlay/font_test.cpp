// font_test.cpp -- the built-in font: telling glyphs, the design grid, shared and blank bitmaps
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "overlay/font.h"

namespace {

const uint8_t* Glyph(int32_t code) {
    return &FontTable[code * kGlyphHeight];
}

bool SameGlyph(int32_t a, int32_t b) {
    return std::memcmp(Glyph(a), Glyph(b), kGlyphHeight) == 0;
}

bool UsesColumn0(int32_t code) {
    return std::any_of(Glyph(code), Glyph(code) + kGlyphHeight,
                       [](uint8_t row) { return (row & 0x80) != 0; });
}

bool UsesRow7(int32_t code) {
    return Glyph(code)[7] != 0;
}

// Cyrillic letters drawn with the Latin bitmap: А В Е К М Н О Р С Т Х а е о р с у х.
constexpr int32_t kLookAlikes[][2] = {
    {0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
    {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'}, {0xE0, 'a'},
    {0xE5, 'e'}, {0xEE, 'o'}, {0xF0, 'p'}, {0xF1, 'c'}, {0xF3, 'y'}, {0xF5, 'x'},
};

// The signs and letters that 0x80-0xBF carries: Ў ў ¤ Ё Є Ї ° · ё № є ї.
constexpr int32_t kHighSigns[] = {0xA1, 0xA2, 0xA4, 0xA8, 0xAA, 0xAF,
                                  0xB0, 0xB7, 0xB8, 0xB9, 0xBA, 0xBF};

constexpr int32_t kBlanks[] = {0x00, 0x20, 0xA0};

bool IsQuestionMarkCode(int32_t code) {
    return code >= 0x80 && code <= 0xBF && code != 0xA0 &&
           std::find(std::begin(kHighSigns), std::end(kHighSigns), code) == std::end(kHighSigns);
}

}  // namespace

TEST(FontTable, TellingGlyphsMatchByteForByte) {
    struct Case {
        int32_t code;
        uint8_t rows[8];
    };
    const Case cases[] = {
        {0x30, {0x38, 0x44, 0x4C, 0x54, 0x64, 0x44, 0x38, 0x00}},  // 0
        {0x3A, {0x00, 0x00, 0x30, 0x30, 0x00, 0x30, 0x30, 0x00}},  // :
        {0x3F, {0x38, 0x44, 0x04, 0x18, 0x10, 0x00, 0x10, 0x00}},  // ?
        {0x41, {0x38, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x00}},  // A
        {0x67, {0x00, 0x00, 0x3C, 0x44, 0x44, 0x3C, 0x04, 0x38}},  // g
        {0x7C, {0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x10, 0x00}},  // broken vertical bar
        {0x7F, {0x10, 0x38, 0x6C, 0x44, 0x44, 0x7C, 0x00, 0x00}},  // house
        {0xC6, {0x54, 0x54, 0x54, 0x38, 0x54, 0x54, 0x54, 0x00}},  // Ж
    };
    for (const Case& c : cases) {
        for (int32_t r = 0; r < kGlyphHeight; ++r) {
            EXPECT_EQ(Glyph(c.code)[r], c.rows[r])
                << "glyph " << std::hex << c.code << " row " << r;
        }
    }
}

TEST(FontTable, ColumnsSixAndSevenAreBlankInEveryGlyph) {
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        for (int32_t r = 0; r < kGlyphHeight; ++r) {
            EXPECT_EQ(Glyph(code)[r] & 0x03, 0) << "glyph " << std::hex << code << " row " << r;
        }
    }
}

TEST(FontTable, OnlyTheWideGlyphsUseColumnZero) {
    // Д З Ъ д л ъ № ¤, the underscore, and the inverse bullet and inverse circle pictograms.
    const std::set<int32_t> wide = {0xC4, 0xC7, 0xDA, 0xE4, 0xEB, 0xFA,
                                    0xB9, 0xA4, 0x5F, 0x08, 0x0A};
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        EXPECT_EQ(UsesColumn0(code), wide.count(code) == 1) << "glyph " << std::hex << code;
    }
}

TEST(FontTable, OnlyDescendersAndTailsUseRowSeven) {
    // g j p q y , ; _ Д Ц Щ д р у ц щ ў, and the inverse bullet, inverse circle and up-down
    // arrow with base pictograms.
    const std::set<int32_t> tails = {'g',  'j',  'p',  'q',  'y',  ',',  ';',  '_',  0xC4, 0xD6,
                                     0xD9, 0xE4, 0xF0, 0xF3, 0xF6, 0xF9, 0xA2, 0x08, 0x0A, 0x17};
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        EXPECT_EQ(UsesRow7(code), tails.count(code) == 1) << "glyph " << std::hex << code;
    }
}

TEST(FontTable, CyrillicLookAlikesUseTheLatinBitmap) {
    for (const auto& pair : kLookAlikes) {
        EXPECT_TRUE(SameGlyph(pair[0], pair[1])) << std::hex << pair[0] << " vs " << pair[1];
    }
}

TEST(FontTable, UnassignedHighCodesShowTheQuestionMark) {
    int32_t count = 0;
    for (int32_t code = 0x80; code <= 0xBF; ++code) {
        if (IsQuestionMarkCode(code)) {
            ++count;
            EXPECT_TRUE(SameGlyph(code, '?')) << std::hex << code;
        }
    }
    EXPECT_EQ(count, 51);
    for (int32_t code : kHighSigns) {
        EXPECT_FALSE(SameGlyph(code, '?')) << std::hex << code;
    }
}

TEST(FontTable, OnlyTheThreeSpacesAreBlank) {
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        const bool blank = std::all_of(Glyph(code), Glyph(code) + kGlyphHeight,
                                       [](uint8_t row) { return row == 0; });
        const bool expected =
            std::find(std::begin(kBlanks), std::end(kBlanks), code) != std::end(kBlanks);
        EXPECT_EQ(blank, expected) << "glyph " << std::hex << code;
    }
}

// Apart from the look-alikes and the question-mark codes, every glyph has a bitmap of its own:
// a glyph copied onto the wrong code shows up here.
TEST(FontTable, EveryOtherGlyphIsDistinct) {
    for (int32_t a = 0; a < kGlyphCount; ++a) {
        for (int32_t b = a + 1; b < kGlyphCount; ++b) {
            if (!SameGlyph(a, b)) {
                continue;
            }
            const bool blanks =
                std::find(std::begin(kBlanks), std::end(kBlanks), a) != std::end(kBlanks);
            const bool questionMark = a == '?' || IsQuestionMarkCode(a);
            const bool lookAlike =
                std::any_of(std::begin(kLookAlikes), std::end(kLookAlikes),
                            [&](const auto& p) { return p[0] == b && p[1] == a; });
            EXPECT_TRUE(blanks || questionMark || lookAlike) << std::hex << a << " == " << b;
        }
    }
}
