// pack_report.h -- what the game does with a texture pack, in murvo-pack's words
#pragma once

#include <string>

#include "world/texture_pack.h"

// What the game does with the pack at `path`, in one line, from the loader's own report and
// outcome table: the slots it replaces, or where and why it refuses the pack.
std::string DescribePackReport(const std::string& path, const TexturePackReport& report);
