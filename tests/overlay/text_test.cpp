// text_test.cpp -- shadowed glyphs, strings at an 8-pixel pitch and unsigned numbers
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/engine_state.h"
#include "overlay/font.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
#include "tests/support/engine_reset.h"

namespace {

constexpr uint32_t kBackground = 0x00123456u;
constexpr uint32_t kInk = 0x00FFEE00u;
constexpr uint32_t kShadow = 0x00000000u;

uint32_t Pixel(int32_t x, int32_t y) {
    return Framebuffer[y * kScreenWidth + x];
}

bool Bit(int32_t code, int32_t c, int32_t r) {
    if (c < 0 || c > 7 || r < 0 || r > 7) {
        return false;
    }
    return (FontTable[code * kGlyphHeight + r] & (0x80 >> c)) != 0;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Clear();
    }
    static void Clear() { std::fill(std::begin(Framebuffer), std::end(Framebuffer), kBackground); }
};

// The picture one glyph at (x, y) must leave: ink on its bits, black where only the glyph shifted
// one right and one down has ink, background elsewhere.
uint32_t ExpectedGlyphPixel(int32_t code, int32_t x, int32_t y, int32_t px, int32_t py) {
    const int32_t c = px - x;
    const int32_t r = py - y;
    if (Bit(code, c, r)) {
        return kInk;
    }
    return Bit(code, c - 1, r - 1) ? kShadow : kBackground;
}

int32_t CountWrongForGlyph(int32_t code, int32_t x, int32_t y) {
    int32_t wrong = 0;
    for (int32_t py = 0; py < kScreenHeight; ++py) {
        for (int32_t px = 0; px < kScreenWidth; ++px) {
            wrong += Pixel(px, py) != ExpectedGlyphPixel(code, x, y, px, py);
        }
    }
    return wrong;
}

// The framebuffer after drawing text at (x, y) on a clean picture, for comparing two drawings.
struct Picture {
    uint32_t pixels[kScreenWidth * kScreenHeight];
};

void Snapshot(Picture& picture) {
    std::memcpy(picture.pixels, Framebuffer, sizeof Framebuffer);
}

bool FramebufferEquals(const Picture& picture) {
    return std::memcmp(picture.pixels, Framebuffer, sizeof Framebuffer) == 0;
}

Picture gExpected;

}  // namespace

// Ink always wins over the glyph's own shadow, for every glyph of the font.
TEST_F(Text, EveryGlyphDrawsInkOverItsShadow) {
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        Clear();
        DrawGlyph(100, 50, code, kInk);
        EXPECT_EQ(CountWrongForGlyph(code, 100, 50), 0) << "glyph " << std::hex << code;
    }
}

TEST_F(Text, GlyphCodeUsesOnlyItsLowByte) {
    DrawGlyph(20, 20, 'A', kInk);
    Snapshot(gExpected);
    const int32_t sameGlyph[] = {'A' + 256, 'A' - 256, static_cast<int32_t>(0xFFFFFF41u)};
    for (int32_t code : sameGlyph) {
        Clear();
        DrawGlyph(20, 20, code, kInk);
        EXPECT_TRUE(FramebufferEquals(gExpected)) << std::hex << code;
    }
}

// Partly visible glyphs keep exactly their visible pixels.
TEST_F(Text, GlyphsClipAtEveryEdge) {
    const int32_t positions[][2] = {{316, 50}, {-4, 50}, {50, -4}, {50, 236}, {-3, -3}, {318, 238}};
    for (const auto& p : positions) {
        Clear();
        DrawGlyph(p[0], p[1], '0', kInk);
        EXPECT_EQ(CountWrongForGlyph('0', p[0], p[1]), 0) << p[0] << "," << p[1];
    }
}

// Glyphs wholly on the picture and those just over an edge are drawn by different paths: on both
// sides of each edge every pixel is as the glyph and its shadow must leave it. Glyph 0x08 reaches
// column 0 and row 7, so its shadow touches the glyph's last column and row.
TEST_F(Text, GlyphsOnBothSidesOfEveryEdgeDrawTheirExactPixels) {
    const int32_t positions[][2] = {{0, 100},   {-1, 100}, {311, 100}, {312, 100}, {100, 0},
                                    {100, -1},  {100, 231}, {100, 232}, {311, 231}, {0, 0}};
    for (const int32_t code : {0x08, int32_t{'0'}, int32_t{'g'}}) {
        for (const auto& p : positions) {
            Clear();
            DrawGlyph(p[0], p[1], code, kInk);
            EXPECT_EQ(CountWrongForGlyph(code, p[0], p[1]), 0) << "glyph " << code << " at " << p[0] << "," << p[1];
        }
    }
}

// The lowest row a glyph can start on without its shadow leaving the picture is 231: at row 232
// the shadow of its bottom row falls on row 240, past the framebuffer's end, and is cut off. At
// (0, 232) and (312, 232) that row lies right beside the end of the framebuffer, where the
// sanitizer builds' guard zone catches a write; a glyph whose bottom row has ink (0x08) reaches it.
TEST_F(Text, GlyphsAtTheBottomEdgeWriteNothingPastTheFramebuffer) {
    for (const int32_t x : {0, 312}) {
        Clear();
        DrawGlyph(x, 232, 0x08, kInk);
        EXPECT_EQ(CountWrongForGlyph(0x08, x, 232), 0) << x;
    }
}

TEST_F(Text, GlyphsFarOffThePictureDrawNothing) {
    const int32_t positions[][2] = {{INT32_MAX, 0}, {INT32_MIN, 0},       {0, INT32_MAX},
                                    {0, INT32_MIN}, {INT32_MAX - 3, 100}, {-8, 100},
                                    {320, 100},     {100, 240},           {100, -9}};
    for (const auto& p : positions) {
        DrawGlyph(p[0], p[1], 0x08, kInk);
    }
    EXPECT_EQ(std::count(std::begin(Framebuffer), std::end(Framebuffer), kBackground),
              kScreenWidth * kScreenHeight);
}

TEST_F(Text, StringDrawsOneGlyphPerByteEightPixelsApart) {
    DrawGlyph(10, 30, 'A', kInk);
    DrawGlyph(18, 30, 'b', kInk);
    DrawGlyph(26, 30, 0xC0, kInk);
    DrawGlyph(34, 30, 0x0A, kInk);
    DrawGlyph(42, 30, 0xFF, kInk);
    Snapshot(gExpected);
    Clear();
    DrawString(10, 30, "Ab\xC0\x0A\xFF", kInk);
    EXPECT_TRUE(FramebufferEquals(gExpected));
}

TEST_F(Text, ControlBytesAreGlyphsNotLineBreaks) {
    DrawString(10, 30, "\x0A", kInk);
    EXPECT_EQ(CountWrongForGlyph(0x0A, 10, 30), 0);
}

TEST_F(Text, HighBytesIndexTheTableUnsigned) {
    DrawString(10, 30, "\xC0", kInk);
    EXPECT_EQ(CountWrongForGlyph(0xC0, 10, 30), 0);
    EXPECT_EQ(CountWrongForGlyph('A', 10, 30), 0) << "0xC0 is the Cyrillic A";
}

TEST_F(Text, EmptyStringDrawsNothing) {
    DrawString(10, 30, "", kInk);
    EXPECT_EQ(std::count(std::begin(Framebuffer), std::end(Framebuffer), kBackground),
              kScreenWidth * kScreenHeight);
}

TEST_F(Text, LaterGlyphWinsWhereGlyphsOverlap) {
    constexpr uint32_t kSecondInk = 0x00FF0000u;
    // The inverse bullet fills columns 0-5 of all eight rows but for a hole at columns 2-3,
    // rows 3-4.
    DrawGlyph(10, 10, 0x08, kInk);
    DrawGlyph(13, 10, 0x08, kSecondInk);
    EXPECT_EQ(Pixel(10, 10), kInk);
    EXPECT_EQ(Pixel(13, 10), kSecondInk) << "ink over ink";
    EXPECT_EQ(Pixel(15, 13), kShadow) << "the second glyph's shadow, in its hole, over ink";
}

TEST_F(Text, StringNearTheRightLimitStopsWithoutOverflow) {
    DrawString(INT32_MAX - 9, 10, "ABCDEFGH", kInk);
    DrawString(-20, 10, "ABCD", kInk);
    // Only 'C' (x = -4) and 'D' (x = 4) reach the picture.
    Snapshot(gExpected);
    Clear();
    DrawGlyph(-4, 10, 'C', kInk);
    DrawGlyph(4, 10, 'D', kInk);
    EXPECT_TRUE(FramebufferEquals(gExpected));
}

TEST_F(Text, NumbersAreUnsignedDecimalDigits) {
    struct Case {
        uint32_t value;
        const char* digits;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {60, "60"},
        {1000, "1000"},
        {2147483648u, "2147483648"},  // top bit set: no minus sign
        {4294967295u, "4294967295"},
    };
    for (const Case& c : cases) {
        Clear();
        DrawString(3, 40, c.digits, kInk);
        Snapshot(gExpected);
        Clear();
        DrawNumber(3, 40, c.value, kInk);
        EXPECT_TRUE(FramebufferEquals(gExpected)) << c.value;
    }
}

TEST_F(Text, LargestNumberSpansEightyPixels) {
    DrawNumber(100, 40, 4294967295u, kInk);
    int32_t firstColumn = kScreenWidth;
    int32_t lastInkColumn = -1;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            if (Pixel(x, y) == kInk) {
                firstColumn = std::min(firstColumn, x);
                lastInkColumn = std::max(lastInkColumn, x);
            }
        }
    }
    EXPECT_GE(firstColumn, 100);
    EXPECT_LT(lastInkColumn, 180);
    EXPECT_GE(lastInkColumn, 172) << "the tenth digit sits at 172..177";
}
