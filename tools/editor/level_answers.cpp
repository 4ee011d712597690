// level_answers.cpp -- the editor modules' answers to the page, and the page's level, as JSON in
// murvo-level's words
#include "tools/editor/level_answers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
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
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]["kind"] = level.goals.spriteKinds[i];
    }
    AnswerJson json = {
        {"grid", std::vector<int>(level.grid.begin(), level.grid.end())},
        {"startX", level.header.startCellX},
        {"startY", level.header.startCellY},
        {"angle", level.header.startAngle & 511},
        {"ceiling", level.header.ceilingColor},
        {"floor", level.header.floorColor},
        {"sprites", sprites},
        {"marks", std::vector<int>(std::begin(level.goals.cellMarks), std::end(level.goals.cellMarks))},
        {"name", std::string(level.goals.name, strnlen(level.goals.name, sizeof level.goals.name))},
        {"next", std::string(level.goals.next, strnlen(level.goals.next, sizeof level.goals.next))},
        {"par", level.goals.parSeconds}};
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

// `json["sounds"]`, an object of a sound's name to the six words of its sound line, into the
// level's sounds; absent: none.
bool SoundsOfJson(const AnswerJson& json, LevelImage& level) {
    const auto sounds = json.find("sounds");
    if (sounds == json.end()) {
        return true;
    }
    if (!sounds->is_object()) {
        return false;
    }
    for (const auto& item : sounds->items()) {
        const AnswerJson& words = item.value();
        const int32_t slot = LevelSoundSlotOf(item.key());
        std::string reason;
        const std::optional<LevelSoundRecipe> recipe =
            words.is_string() ? SoundOfWords(words.get<std::string>(), reason) : std::nullopt;
        if (slot < 0 || !recipe) {
            return false;
        }
        level.sounds.slots[slot] = *recipe;
    }
    return true;
}

// `json[key]` as a whole number from `low` to `high`, or 0 when the key is absent.
bool WholeField(const AnswerJson& json, const char* key, int64_t low, int64_t high, int64_t& value) {
    const auto field = json.find(key);
    if (field == json.end()) {
        value = 0;
        return true;
    }
    if (!field->is_number_integer()) {
        return false;
    }
    value = field->is_number_unsigned() && field->get<uint64_t>() > static_cast<uint64_t>(high)
                ? high + 1
                : field->get<int64_t>();
    return value >= low && value <= high;
}

// `json[key]`, an array of `count` whole numbers 0-255, into `bytes`; absent: all zero.
bool ByteArray(const AnswerJson& json, const char* key, size_t count, uint8_t* bytes) {
    const auto field = json.find(key);
    if (field == json.end()) {
        std::fill(bytes, bytes + count, 0);
        return true;
    }
    if (!field->is_array() || field->size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const AnswerJson& byte = (*field)[i];
        if (!byte.is_number_unsigned() || byte.get<uint64_t>() > 255) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(byte.get<uint64_t>());
    }
    return true;
}

// `json[key]`, text, into the `size` bytes of `chars` (zero-padded); absent: empty. Text that
// fills them or more is cut to them, without an ending zero byte, which the check then names.
bool TextField(const AnswerJson& json, const char* key, size_t size, char* chars) {
    std::memset(chars, 0, size);
    const auto field = json.find(key);
    if (field == json.end()) {
        return true;
    }
    if (!field->is_string()) {
        return false;
    }
    const std::string& text = field->get_ref<const std::string&>();
    std::memcpy(chars, text.data(), std::min(size, text.size()));
    return true;
}

bool SpriteOfJson(const AnswerJson& json, SpriteRecord& sprite, uint8_t& kind) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    int64_t x = 0;
    int64_t y = 0;
    int64_t texture = 0;
    int64_t scale = 0;
    int64_t spriteKind = 0;
    if (!json.is_object() || !WholeField(json, "x", kLow, kHigh, x) ||
        !WholeField(json, "y", kLow, kHigh, y) ||
        !WholeField(json, "texture", 0, std::numeric_limits<uint32_t>::max(), texture) ||
        !WholeField(json, "scale", kLow, kHigh, scale) || !WholeField(json, "kind", 0, 255, spriteKind)) {
        return false;
    }
    sprite = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint32_t>(texture),
              static_cast<int32_t>(scale), 0, 0};
    kind = static_cast<uint8_t>(spriteKind);
    return true;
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

bool LevelOfJson(const std::string& text, LevelImage& level) {
    const AnswerJson json = AnswerJson::parse(text, nullptr, false);
    level = NewLevelImage();
    int64_t startX = 0;
    int64_t startY = 0;
    int64_t angle = 0;
    int64_t ceiling = 0;
    int64_t floor = 0;
    int64_t par = 0;
    constexpr int64_t kColors = std::numeric_limits<uint32_t>::max();
    if (!json.is_object() || !json.contains("grid") ||
        !ByteArray(json, "grid", level.grid.size(), level.grid.data()) ||
        !WholeField(json, "startX", 0, kMapSize - 1, startX) ||
        !WholeField(json, "startY", 0, kMapSize - 1, startY) || !WholeField(json, "angle", 0, 511, angle) ||
        !WholeField(json, "ceiling", 0, kColors, ceiling) || !WholeField(json, "floor", 0, kColors, floor) ||
        !WholeField(json, "par", 0, std::numeric_limits<uint16_t>::max(), par) ||
        !ByteArray(json, "marks", sizeof level.goals.cellMarks, level.goals.cellMarks) ||
        !TextField(json, "name", sizeof level.goals.name, level.goals.name) ||
        !TextField(json, "next", sizeof level.goals.next, level.goals.next) ||
        !SoundsOfJson(json, level)) {
        return false;
    }
    level.header.startCellX = static_cast<uint16_t>(startX);
    level.header.startCellY = static_cast<uint16_t>(startY);
    level.header.startAngle = static_cast<uint16_t>(angle);
    level.header.ceilingColor = static_cast<uint32_t>(ceiling);
    level.header.floorColor = static_cast<uint32_t>(floor);
    level.goals.parSeconds = static_cast<uint16_t>(par);
    const auto sprites = json.find("sprites");
    if (sprites == json.end() || !sprites->is_array() || sprites->size() > static_cast<size_t>(kMaxSprites)) {
        return false;
    }
    for (const AnswerJson& entry : *sprites) {
        SpriteRecord sprite{};
        uint8_t kind = 0;
        if (!SpriteOfJson(entry, sprite, kind)) {
            return false;
        }
        level.goals.spriteKinds[level.sprites.size()] = kind;
        level.sprites.push_back(sprite);
    }
    return true;
}
