// level_check.h -- what the game will make of a level file: the loader's verdict, a summary of an
// accepted level, and warnings for what loads but is likely a mistake
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/level/level_image.h"

struct LevelCheck {
    MapLoadReport report;
    LevelImage level;                  // valid only when the file loads
    std::vector<std::string> summary;  // lines: start, colours, sprites, doors, and the goals
    std::vector<std::string> warnings;
};

// Runs the engine's loader over the file's bytes and looks at what it loaded.
LevelCheck CheckLevelFile(std::string_view bytes);

// "the version is not 1, 2 or 3 (it is 4)": the failure row's words and the value found.
std::string DescribeRejection(const MapLoadReport& report, std::string_view bytes);

// The cells, x + y * 32, that a walk from the start cell reaches, doors opened on the way (the
// start cell among them, whatever it holds).
std::vector<bool> ReachableCells(const LevelImage& level);

// The warnings of an accepted level; `fileSize` finds bytes the loader never reads.
std::vector<std::string> LevelWarnings(const LevelImage& level, size_t fileSize);

// The warnings about the levels that follow: the next level of the one at `path` missing or
// refused, and a chain that comes back to a level it passed (allowed: that game never ends). The
// next files are read beside `path`, as the game reads them beside map.dat.
std::vector<std::string> ChainWarnings(const std::string& path, const LevelImage& level);

// Reads the level file named `next` into `bytes`, or says why not in `error`.
using NextLevelReader =
    std::function<bool(const std::string& next, std::string& bytes, std::string& error)>;

// The same for the level named `name`, its next levels read by `readNext` (from a game file).
std::vector<std::string> ChainWarnings(const std::string& name, const LevelImage& level,
                                       const NextLevelReader& readNext);
