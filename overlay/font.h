// font.h -- the built-in 8 x 8 bitmap font: Windows-1251 text with pictograms in the control range
#pragma once

#include <cstdint>

inline constexpr int32_t kGlyphCount = 256;
inline constexpr int32_t kGlyphHeight = 8;

// Glyph c is bytes 8c to 8c + 7, one per pixel row from the top; bit 7 is the leftmost column.
// Columns 6 and 7 are blank in every glyph, so neighbouring characters keep two blank columns.
extern const uint8_t FontTable[kGlyphCount * kGlyphHeight];
static_assert(sizeof FontTable == 2048, "256 glyphs of 8 bytes");
