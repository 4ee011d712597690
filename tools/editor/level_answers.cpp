// level_answers.cpp -- the editor modules' answers to the page: JSON text, in murvo-level's words
#include "tools/editor/level_answers.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tools/common/tool_text.h"
#include "world/map_file.h"

namespace {

// The last answer, read by the page through its pointer.
std::string Answer;

// The text of a zero-padded goals field.
std::string FieldText(const char* field, size_t size) {
    size_t length = 0;
    while (length < size && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

AnswerJson LevelJson(const LevelImage& level) {
    AnswerJson sprites = AnswerJson::array();
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const SpriteRecord& sprite = level.sprites[i];
        const auto [x, y] = SpriteWorldPosition(sprite, level.header.version);
        sprites.push_back({{"x", x}, {"y", y}, {"texture", sprite.texture},
                           {"scale", sprite.scale}, {"kind", level.goals.spriteKinds[i]}});
    }
    const MapGoalsSection& goals = level.goals;
    const AnswerJson goalsJson = {
        {"name", FieldText(goals.name, sizeof goals.name)},
        {"next", FieldText(goals.next, sizeof goals.next)},
        {"par", goals.parSeconds},
        {"marks", std::vector<int>(std::begin(goals.cellMarks), std::end(goals.cellMarks))}};
    return {{"grid", std::vector<int>(level.grid.begin(), level.grid.end())},
            {"startX", level.header.startCellX},
            {"startY", level.header.startCellY},
            {"angle", level.header.startAngle & 511},
            {"ceiling", level.header.ceilingColor},
            {"floor", level.header.floorColor},
            {"sprites", sprites},
            {"goals", goalsJson}};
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
