// level_text.h -- the text form of a level: a picture of the grid with a legend, the start,
// colours and sprites, parsed into a level record
#pragma once

#include <string>
#include <string_view>

#include "tools/level/level_image.h"

// Where the text is wrong: 1-based line and column (columns count characters, not bytes).
struct TextError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Parses a whole text level. On failure `error` says where and what, and `level` is unspecified.
// A level that parses is one the game accepts.
bool ParseLevelText(std::string_view text, LevelImage& level, TextError& error);
