// level_answers.cpp -- the editor modules' answers to the page: JSON text, in murvo-level's words
#include "tools/editor/level_answers.h"

#include <cstdint>
#include <vector>

#include "sound/sound_bank.h"
#include "tools/common/tool_text.h"
#include "tools/level/level_sound_words.h"
#include "world/map_file.h"

namespace {

// The last answer, read by the page through its pointer.
std::string Answer;

AnswerJson LevelJson(const LevelImage& level) {
    AnswerJson sprites = AnswerJson::array();
    for (const SpriteRecord& sprite : level.sprites) {
        const auto [x, y] = SpriteWorldPosition(sprite, level.header.version);
        sprites.push_back({{"x", x}, {"y", y}, {"texture", sprite.texture},
                           {"scale", sprite.scale}});
    }
    AnswerJson json = {{"grid", std::vector<int>(level.grid.begin(), level.grid.end())},
                       {"startX", level.header.startCellX},
                       {"startY", level.header.startCellY},
                       {"angle", level.header.startAngle & 511},
                       {"ceiling", level.header.ceilingColor},
                       {"floor", level.header.floorColor},
                       {"sprites", sprites}};
    // A level's own sounds, by name, as the words of its sound lines; none, no field.
    if (UsesSounds(level)) {
        AnswerJson sounds = AnswerJson::object();
        for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
            const char* name = LevelSoundSlotName(slot);
            if (name != nullptr && IsLevelSoundSet(level.sounds.slots[slot])) {
                sounds[name] = FormatSoundWords(level.sounds.slots[slot]);
            }
        }
        json["sounds"] = sounds;
    }
    return json;
}

}  // namespace

const char* Reply(const AnswerJson& json) {
    Answer = json.dump();
    return Answer.c_str();
}

std::string ToolLine(const std::string& message) {
    return "murvo-level: " + PrintableText(message, kMaxMessageBytes);
}

const char* Refusal(const std::string& message) {
    return Reply(AnswerJson{{"ok", false}, {"error", ToolLine(message)}});
}

const char* Opened(const LevelImage& level, const AnswerJson& notes) {
    return Reply(AnswerJson{{"ok", true}, {"level", LevelJson(level)}, {"notes", notes}});
}
