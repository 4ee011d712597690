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
#include <vector>

#include "tools/any_level/level_source.h"
#include "tools/common/tool_text.h"
#include "tools/editor/level_answers.h"
#include "tools/level/level_check.h"
#include "core/fixed_math.h"
#include "sound/sound_bank.h"
#include "sound/synth.h"
#include "tools/level/level_image.h"
#include "tools/level/level_sound_words.h"
#include "tools/level/level_text_writer.h"
#include "tools/pack/pack_report.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// The bytes of the last level made, read by the page through their pointer.
std::string LevelBytes;
// The samples of the last sound made for the page to play, at kSampleRate.
int16_t SoundSamples[kSoundCapacity];
int32_t SoundLength;

// What `murvo-level check map.dat` prints for `bytes` (the fields loads, and rejection or
// summary and warnings), and whether the game accepts them.
bool WriteCheck(AnswerWriter& writer, const std::string& name, const std::string& bytes) {
    const LevelCheck check = CheckLevelFile(bytes);
    const bool loads = check.report.failure == MapFileFailure::kNone;
    writer.Key("loads");
    writer.Bool(loads);
    if (!loads) {
        writer.Key("rejection");
        writer.String(name + ": rejected at offset " + std::to_string(check.report.offset) + ": " +
                      DescribeRejection(check.report, bytes) + "; the game plays its built-in level");
        return false;
    }
    writer.Key("summary");
    WriteLines(writer, check.summary);
    std::vector<std::string> warnings;
    for (const std::string& warning : check.warnings) {
        warnings.push_back(name + ": warning: " + warning);
    }
    writer.Key("warnings");
    WriteLines(writer, warnings);
    return true;
}

}  // namespace

extern "C" {

// The level of the page's record (see LevelOfJson): its file bytes (MurvoLevelBytes), what check
// says of them, and, when the game accepts it, its text.
EMSCRIPTEN_KEEPALIVE const char* MurvoMakeLevel(const char* levelText) {
    LevelImage level;
    const bool isLevel = LevelOfJson(levelText, level);
    LevelBytes = isLevel ? LevelFileBytes(level) : std::string();
    return Reply([&](AnswerWriter& writer) {
        writer.StartObject();
        if (!isLevel) {
            writer.Key("loads");
            writer.Bool(false);
            writer.Key("rejection");
            writer.String("the editor's level is not a level record");
        } else if (WriteCheck(writer, "map.dat", LevelBytes)) {
            writer.Key("text");
            writer.String(FormatLevelText(level));
        }
        writer.EndObject();
    });
}

// The names a level's sound may have, in slot order: a JSON list.
EMSCRIPTEN_KEEPALIVE const char* MurvoSoundNames() {
    return Reply([](AnswerWriter& writer) {
        writer.StartArray();
        for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
            if (const char* name = LevelSoundSlotName(slot)) {
                writer.String(name);
            }
        }
        writer.EndArray();
    });
}

// Null when `words` are a sound's six words, else what is wrong with them (JSON text), as
// murvo-level says it.
EMSCRIPTEN_KEEPALIVE const char* MurvoCheckSound(const char* words) {
    std::string reason;
    if (SoundOfWords(words, reason)) {
        return nullptr;
    }
    return Reply([&](AnswerWriter& writer) { writer.String(reason); });
}

// Makes the sound of `words` for the sound `name` (the game's own when the words are empty) for
// the page to play: MurvoSoundLength mono 16-bit samples at MurvoSoundSamples, at MurvoSoundRate;
// none for words that are no sound.
EMSCRIPTEN_KEEPALIVE void MurvoMakeSound(const char* name, const char* words) {
    BuildTrigTables();
    SoundLength = 0;
    const int32_t slot = LevelSoundSlotOf(name);
    std::string reason;
    if (words[0] == '\0') {
        if (slot >= 0 && slot < kSoundEventCount) {
            SoundLength = Synthesize(kDefaultSoundRecipes[slot], SoundSamples, kSoundCapacity);
        } else if (slot == kLevelMusicSlot) {
            for (const SynthRecipe& note : kDefaultMusicNotes) {
                SoundLength += Synthesize(note, SoundSamples + SoundLength, kSoundCapacity - SoundLength);
            }
        }
    } else if (const std::optional<LevelSoundRecipe> recipe = SoundOfWords(words, reason)) {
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

// What the game does with the `size` bytes at `pack` as its texture pack, as `murvo-pack check`
// says it of the file `name`: { takes (whole or cut short, the game uses what arrived), line }.
EMSCRIPTEN_KEEPALIVE const char* MurvoDescribePack(const char* name, const uint8_t* pack,
                                                   int32_t size) {
    static TextureBankTexels scratch;
    const TexturePackReport report =
        ReadTexturePackFromBytes(pack, static_cast<size_t>(std::max(size, 0)), scratch);
    const bool takes = report.outcome == TexturePackOutcome::kLoaded ||
                       report.outcome == TexturePackOutcome::kCutShort;
    const std::string line = PrintableText(DescribePackReport(name, report), kMaxMessageBytes);
    return Reply([&](AnswerWriter& writer) {
        writer.StartObject();
        writer.Key("takes");
        writer.Bool(takes);
        writer.Key("line");
        writer.String(line);
        writer.EndObject();
    });
}

}  // extern "C"
