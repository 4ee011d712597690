// level_text.h -- the text form of a level: a picture of the grid with a legend, the start,
// colours and sprites; parsed into a level record and written back from one
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/level/level_image.h"

inline constexpr int kLevelTextVersion = 1;

// Where the text is wrong: 1-based line and column (columns count characters, not bytes).
struct TextError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Parses a whole text level. On failure `error` says where and what, and `level` is unspecified.
// A level that parses is one the game accepts.
bool ParseLevelText(std::string_view text, LevelImage& level, TextError& error);

// The text of a level the game accepts; parsing it gives back the same file bytes, up to the
// bytes the loader ignores.
std::string FormatLevelText(const LevelImage& level);

// The eight compass words of a start facing: "east" is angle 0, "south" 128, "west" 256, "north"
// 384, and the four between ("southeast" 64, ...). CompassAngle gives -1 for any other word,
// CompassWord an empty view for any other angle.
int32_t CompassAngle(std::string_view word);
std::string_view CompassWord(int32_t angle);
