// level_text_writer.h -- writes a level record as the text form of a level
#pragma once

#include <string>

#include "tools/level/level_image.h"

// The text of a level the game accepts; parsing it gives back the same file bytes, up to the
// bytes the loader ignores.
std::string FormatLevelText(const LevelImage& level);
