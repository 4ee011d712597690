// text.cpp -- shadowed 8 x 8 glyphs, byte strings and unsigned numbers, drawn through PlotPixel
#include "overlay/text.h"

#include <cstdint>
#include <limits>

#include "overlay/font.h"
#include "overlay/primitives.h"

namespace {

constexpr uint32_t kShadowColor = 0x00000000u;
constexpr int32_t kGlyphPitch = 8;

}  // namespace

void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t color) {
    const uint8_t* glyph = &FontTable[(static_cast<uint32_t>(code) & 255u) * kGlyphHeight];
    // Pixel positions are formed in 64 bits, so a glyph near the int32 limits cannot overflow.
    for (int32_t r = 0; r < kGlyphHeight; ++r) {
        for (int32_t c = 0; c < 8; ++c) {
            if ((glyph[r] & (0x80u >> c)) == 0) {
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
