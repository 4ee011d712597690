// text.cpp -- shadowed 8 x 8 glyphs, byte strings and unsigned numbers, drawn through PlotPixel
#include "overlay/text.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "core/engine_state.h"
#include "overlay/font.h"
#include "overlay/primitives.h"

namespace {

constexpr uint32_t kShadowColor = 0x00000000u;
constexpr int32_t kGlyphWidth = 8;
constexpr uint32_t kGlyphCodeMask = kGlyphCount - 1;
// Bit 7 of a glyph row is its leftmost pixel, column 0.
constexpr uint32_t kLeftmostPixelBit = 0x80u;
// A glyph with its shadow touches columns x to x + 8 and rows y to y + 8.
constexpr int32_t kGlyphReach = kGlyphWidth;

// A glyph lying wholly on the picture, ink and shadow pixel by pixel in the same order as the
// clipped path below, without a clip test: row by row, the set bits from the leftmost on.
void DrawWholeGlyph(uint32_t* topLeft, const uint8_t* glyph, uint32_t color) {
    uint32_t* row = topLeft;
    for (int32_t r = 0; r < kGlyphHeight; ++r, row += kScreenWidth) {
        uint8_t bits = glyph[r];
        while (bits != 0) {
            const int32_t c = std::countl_zero(bits);
            row[kScreenWidth + c + 1] = kShadowColor;
            row[c] = color;
            bits = static_cast<uint8_t>(bits & ~(kLeftmostPixelBit >> c));
        }
    }
}

}  // namespace

void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t color) {
    const uint8_t* glyph = &FontTable[(static_cast<uint32_t>(code) & kGlyphCodeMask) * kGlyphHeight];
    if (x >= 0 && x < kScreenWidth - kGlyphReach && y >= 0 && y < kScreenHeight - kGlyphReach) {
        DrawWholeGlyph(Framebuffer + y * kScreenWidth + x, glyph, color);
        return;
    }
    // Pixel positions are formed in 64 bits, so a glyph near the int32 limits cannot overflow.
    for (int32_t r = 0; r < kGlyphHeight; ++r) {
        for (int32_t c = 0; c < kGlyphWidth; ++c) {
            if ((glyph[r] & (kLeftmostPixelBit >> c)) == 0) {
                continue;
            }
            PlotPixelWide(int64_t{x} + c + 1, int64_t{y} + r + 1, kShadowColor);
            PlotPixelWide(int64_t{x} + c, int64_t{y} + r, color);
        }
    }
}

void DrawString(int32_t x, int32_t y, const char* text, uint32_t color) {
    // The pen only moves right: once it leaves the int32 range, nothing further can show.
    for (int64_t pen = x; *text != '\0' && pen <= std::numeric_limits<int32_t>::max();
         ++text, pen += kGlyphPitch) {
        DrawGlyph(static_cast<int32_t>(pen), y, static_cast<unsigned char>(*text), color);
    }
}

void DrawNumber(int32_t x, int32_t y, uint32_t value, uint32_t color) {
    char digits[16];
    int32_t start = 15;
    digits[start] = '\0';
    do {
        digits[--start] = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    DrawString(x, y, &digits[start], color);
}
