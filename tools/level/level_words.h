// level_words.h -- what reading and writing the text level agree on: the version line, the
// default legend, the compass words and the fraction bits of positions and scales
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fixed_math.h"

inline constexpr std::string_view kVersionKeyword = "murvo-level";
inline constexpr int kLevelTextVersion = 1;
inline constexpr uint32_t kMaxCellCode = 255;
// Positions in cells carry 6 fraction bits (64 world units a cell), scales 16 (Fixed16).
inline constexpr int kCellFractionBits = 6;
inline constexpr int kFixedFractionBits = kFixedShift;

struct LegendEntry {
    char32_t character;
    uint8_t code;
};

// The characters every level knows: floor, the wall codes 1-4 and 7-15, the two door states, and
// '#' as a second character for wall code 1. A dump writes the first character of each code.
inline constexpr LegendEntry kDefaultLegend[] = {
    {U'.', 0},  {U'1', 1},  {U'2', 2},  {U'3', 3},  {U'4', 4},  {U'+', 5},
    {U'-', 6},  {U'7', 7},  {U'8', 8},  {U'9', 9},  {U'A', 10}, {U'B', 11},
    {U'C', 12}, {U'D', 13}, {U'E', 14}, {U'F', 15}, {U'#', 1},
};

// The eight compass words of a start facing: "east" is angle 0, "south" 128, "west" 256, "north"
// 384, and the four between ("southeast" 64, ...). CompassAngle gives -1 for any other word,
// CompassWord an empty view for any other angle.
int32_t CompassAngle(std::string_view word);
std::string_view CompassWord(int32_t angle);
