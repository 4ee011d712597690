// text.h -- shadowed 8 x 8 glyphs, byte strings and unsigned numbers, drawn through PlotPixel
#pragma once

#include <cstdint>

// Characters of a string stand this many pixels apart.
inline constexpr int32_t kGlyphPitch = 8;

// Glyph (code AND 255) with its top-left at (x, y): each ink pixel in color over a black shadow
// one pixel right and one down.
void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t color);
// One glyph per byte up to the terminating zero, 8 pixels apart; no control codes, no wrapping.
void DrawString(int32_t x, int32_t y, const char* text, uint32_t color);
// Decimal digits of value, no sign and no leading zeros.
void DrawNumber(int32_t x, int32_t y, uint32_t value, uint32_t color);
