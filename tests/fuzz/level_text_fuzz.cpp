// level_text_fuzz.cpp -- feeds arbitrary text to the text level parser; what parses must load in
// the game and come back byte for byte through dump
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/level/level_image.h"
#include "tools/level/level_text.h"
#include "tools/level/level_text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelImage level;
    TextError error;
    if (!ParseLevelText(text, level, error)) {
        if (error.line < 1 || error.column < 1 || error.message.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const std::string bytes = LevelFileBytes(level);
    LevelImage loaded;
    if (ReadLevelFile(bytes, loaded).failure != MapFileFailure::kNone) {
        __builtin_trap();
    }
    LevelImage rebuilt;
    if (!ParseLevelText(FormatLevelText(loaded), rebuilt, error) || LevelFileBytes(rebuilt) != bytes) {
        __builtin_trap();
    }
    return 0;
}
