// level_module.cpp -- the level code of murvo-level for the editor page, as WebAssembly functions
//
// Every function answers with JSON text that stays valid until the next call. Messages are the
// lines murvo-level prints for the same file, so the page and the tool never disagree.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/any_level/level_source.h"
#include "tools/editor/level_answers.h"
#include "tools/level/level_check.h"
#include "tools/level/level_image.h"
#include "tools/level/level_sound_words.h"
#include "tools/level/level_text_writer.h"
#include "core/fixed_math.h"
#include "sound/sound_bank.h"
#include "sound/synth.h"
#include "tools/common/tool_text.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// The bytes of the last level made, read by the page through their pointer.
std::string LevelBytes;
// The samples of the last sound made for the page to play, at kSampleRate.
int16_t SoundSamples[kSoundCapacity];
int32_t SoundLength;

// Words split at blanks.
std::vector<std::string_view> WordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

// The recipe of the words of a sound line, or the reason they are none.
std::optional<LevelSoundRecipe> SoundOf(std::string_view text, std::string& reason) {
    const std::vector<std::string_view> words = WordsOf(text);
    SoundWordsError error;
    const std::optional<LevelSoundRecipe> recipe = ParseSoundWords(words, error);
    if (!recipe) {
        reason = error.message;
    } else if (words.size() > 6) {
        reason = "unexpected " + Quoted(words[6]);
        return std::nullopt;
    }
    return recipe;
}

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
// and, when the game accepts it, its text. `sprites` holds x, y, texture, scale for each sprite.
// `sounds` holds a line "NAME WAVE START-HZ END-HZ LENGTH-MS ATTACK-MS VOLUME" per own sound; a
// line that is no sound is left out (the page checks each with MurvoCheckSound first).
EMSCRIPTEN_KEEPALIVE const char* MurvoMakeLevel(const uint8_t* grid, int32_t startX, int32_t startY,
                                                int32_t angle, uint32_t ceiling, uint32_t floor,
                                                const int32_t* sprites, int32_t spriteCount,
                                                const char* sounds) {
    LevelImage level = NewLevelImage();
    std::memcpy(level.grid.data(), grid, kMapGridBytes);
    level.header.startCellX = static_cast<uint16_t>(startX);
    level.header.startCellY = static_cast<uint16_t>(startY);
    level.header.startAngle = static_cast<uint16_t>(angle & 511);
    level.header.ceilingColor = ceiling;
    level.header.floorColor = floor;
    for (int32_t i = 0; i < std::clamp(spriteCount, 0, kMaxSprites); ++i) {
        const int32_t* fields = sprites + i * 4;
        level.sprites.push_back({fields[0], fields[1], static_cast<uint32_t>(fields[2]), fields[3], 0, 0});
    }
    const std::string_view soundLines = sounds;
    for (size_t at = 0; at < soundLines.size();) {
        const size_t end = std::min(soundLines.find('\n', at), soundLines.size());
        const std::string_view line = soundLines.substr(at, end - at);
        at = end + 1;
        const size_t blank = std::min(line.find(' '), line.size());
        const int32_t slot = LevelSoundSlotOf(line.substr(0, blank));
        std::string reason;
        const std::optional<LevelSoundRecipe> recipe = SoundOf(line.substr(blank), reason);
        if (slot >= 0 && recipe) {
            level.sounds.slots[slot] = *recipe;
        }
    }
    LevelBytes = LevelFileBytes(level);
    AnswerJson json = CheckJson("map.dat", LevelBytes);
    if (json["loads"]) {
        json["text"] = FormatLevelText(level);
    }
    return Reply(json);
}

// The names a level's sound may have, in slot order: a JSON list.
EMSCRIPTEN_KEEPALIVE const char* MurvoSoundNames() {
    AnswerJson names = AnswerJson::array();
    for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
        if (const char* name = LevelSoundSlotName(slot)) {
            names.push_back(name);
        }
    }
    return Reply(names);
}

// Null when `words` are a sound's six words, else what is wrong with them as murvo-level says it.
EMSCRIPTEN_KEEPALIVE const char* MurvoCheckSound(const char* words) {
    std::string reason;
    if (SoundOf(words, reason)) {
        return nullptr;
    }
    return Reply(reason);
}

// Makes the sound of `words` (or, when they are empty, the game's own sound of the name) for the
// page to play: its samples at MurvoSoundSamples, mono 16-bit at MurvoSoundRate, MurvoSoundLength
// of them (0 for words that are no sound).
EMSCRIPTEN_KEEPALIVE void MurvoMakeSound(const char* name, const char* words) {
    BuildTrigTables();
    SoundLength = 0;
    std::string reason;
    const int32_t slot = LevelSoundSlotOf(name);
    if (words[0] == '\0') {
        if (slot >= 0 && slot < kSoundEventCount) {
            SoundLength = Synthesize(kDefaultSoundRecipes[slot], SoundSamples, kSoundCapacity);
        } else if (slot == kLevelMusicSlot) {
            for (const SynthRecipe& note : kDefaultMusicNotes) {
                SoundLength += Synthesize(note, SoundSamples + SoundLength, kSoundCapacity - SoundLength);
            }
        }
    } else if (const std::optional<LevelSoundRecipe> recipe = SoundOf(words, reason)) {
        SoundLength = Synthesize(RecipeOfLevelSound(*recipe), SoundSamples, kSoundCapacity);
    }
}

EMSCRIPTEN_KEEPALIVE const int16_t* MurvoSoundSamples() {
    return SoundSamples;
}

EMSCRIPTEN_KEEPALIVE int32_t MurvoSoundLength() {
    return SoundLength;
}

EMSCRIPTEN_KEEPALIVE int32_t MurvoSoundRate() {
    return kSampleRate;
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
