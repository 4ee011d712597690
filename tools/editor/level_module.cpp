// level_module.cpp -- the level code of murvo-level for the editor page, as WebAssembly functions
//
// Every function answers with JSON text that stays valid until the next call. Messages are the
// lines murvo-level prints for the same file, so the page and the tool never disagree.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/any_level/level_source.h"
#include "tools/editor/level_answers.h"
#include "tools/level/level_check.h"
#include "tools/level/level_image.h"
#include "tools/level/level_text_writer.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// x, y, texture, scale and kind of each sprite the page hands over.
constexpr int32_t kSpriteFields = 5;

// The bytes of the last level made, read by the page through their pointer.
std::string LevelBytes;

// What `murvo-level check map.dat` prints for `bytes`, and whether the game accepts them.
AnswerJson CheckJson(const std::string& name, const std::string& bytes) {
    const LevelCheck check = CheckLevelFile(bytes);
    AnswerJson json;
    json["loads"] = check.report.failure == MapFileFailure::kNone;
    if (!json["loads"]) {
        json["rejection"] = name + ": rejected at offset " + std::to_string(check.report.offset) +
                            ": " + DescribeRejection(check.report, bytes) +
                            "; the game plays its built-in level";
        return json;
    }
    json["summary"] = check.summary;
    AnswerJson warnings = AnswerJson::array();
    for (const std::string& warning : check.warnings) {
        warnings.push_back(name + ": warning: " + warning);
    }
    json["warnings"] = warnings;
    return json;
}

}  // namespace

extern "C" {

// The level of the editor's fields: its file bytes (MurvoLevelBytes), what check says of them,
// and, when the game accepts it, its text. `sprites` holds x, y, texture, scale and kind for each
// sprite; `marks` the 1024 cell marks; `name` and `next` are cut to what their fields hold.
EMSCRIPTEN_KEEPALIVE const char* MurvoMakeLevel(const uint8_t* grid, int32_t startX, int32_t startY,
                                                int32_t angle, uint32_t ceiling, uint32_t floor,
                                                const int32_t* sprites, int32_t spriteCount,
                                                const uint8_t* marks, const char* name,
                                                const char* next, int32_t par) {
    LevelImage level = NewLevelImage();
    std::memcpy(level.grid.data(), grid, kMapGridBytes);
    level.header.startCellX = static_cast<uint16_t>(startX);
    level.header.startCellY = static_cast<uint16_t>(startY);
    level.header.startAngle = static_cast<uint16_t>(angle & 511);
    level.header.ceilingColor = ceiling;
    level.header.floorColor = floor;
    for (int32_t i = 0; i < std::clamp(spriteCount, 0, kMaxSprites); ++i) {
        const int32_t* fields = sprites + i * kSpriteFields;
        level.sprites.push_back({fields[0], fields[1], static_cast<uint32_t>(fields[2]), fields[3], 0, 0});
        level.goals.spriteKinds[i] = static_cast<uint8_t>(fields[4]);
    }
    std::memcpy(level.goals.cellMarks, marks, sizeof level.goals.cellMarks);
    std::strncat(level.goals.name, name, sizeof level.goals.name - 1);
    std::strncat(level.goals.next, next, sizeof level.goals.next - 1);
    level.goals.parSeconds = static_cast<uint16_t>(std::clamp(par, 0, 65535));
    LevelBytes = LevelFileBytes(level);
    AnswerJson json = CheckJson("map.dat", LevelBytes);
    if (json["loads"]) {
        json["text"] = FormatLevelText(level);
    }
    return Reply(json);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* MurvoLevelBytes() {
    return reinterpret_cast<const uint8_t*>(LevelBytes.data());
}

EMSCRIPTEN_KEEPALIVE int32_t MurvoLevelSize() {
    return static_cast<int32_t>(LevelBytes.size());
}

// Reads the file at `path` in the module's file system as murvo-level does: a text level (.txt)
// as `build`, anything else as a level file (`dump`). Tiled maps are the Tiled module's.
EMSCRIPTEN_KEEPALIVE const char* MurvoOpenLevel(const char* pathText) {
    LevelImage level;
    LevelNotes notes;
    if (!ReadTextOrGameLevel(pathText, level, notes)) {
        return Refusal(notes.refusal);
    }
    return Opened(level);
}

// The 16 texture slots as the game fills them: generated, then the `size` bytes of a pack at
// `pack` over them (none when `size` is 0). 16 x 128 x 128 texels 0x00RRGGBB, row by row.
EMSCRIPTEN_KEEPALIVE const uint32_t* MurvoTextures(const uint8_t* pack, int32_t size) {
    static TextureBankTexels textures;
    std::memset(textures, 0, sizeof textures);
    GenerateTexturesInto(textures);
    if (size > 0) {
        ReadTexturePackFromBytes(pack, static_cast<size_t>(size), textures);
    }
    return textures;
}

}  // extern "C"
