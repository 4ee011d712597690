// level_answers.cpp -- the editor modules' answers to the page, and the page's level, as JSON in
// murvo-level's words
#include "tools/editor/level_answers.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "sound/sound_bank.h"
#include "tools/common/tool_text.h"
#include "tools/level/level_sound_words.h"
#include "world/map_file.h"

namespace {

using JsonValue = rapidjson::Value;

// The one buffer that AnswerText hands out by reference. Text taken from it lasts only until the
// buffer is next cleared or written.
rapidjson::StringBuffer Answer;

// A template, so that one loop serves both the grid, a container, and the cell marks, a built-in
// array whose length the range-for knows.
template <typename Bytes>
void WriteNumbers(AnswerWriter& writer, const Bytes& bytes) {
    writer.StartArray();
    for (const auto byte : bytes) {
        writer.Uint(byte);
    }
    writer.EndArray();
}

// A zero-padded text field as the text it holds.
void WritePadded(AnswerWriter& writer, const char* chars, size_t size) {
    // strnlen stops at size, because a field filled to its last byte has no ending zero; TextField
    // can leave one like that.
    writer.String(chars, static_cast<rapidjson::SizeType>(strnlen(chars, size)));
}

// Writes the same keys that LevelOfJson, SpriteOfJson and SoundsOfJson read, so a key renamed here
// must be renamed there too: an absent optional key is read as zero or empty, not refused.
void WriteLevel(AnswerWriter& writer, const LevelImage& level) {
    writer.StartObject();
    writer.Key("grid");
    WriteNumbers(writer, level.grid);
    writer.Key("startX");
    writer.Uint(level.header.startCellX);
    writer.Key("startY");
    writer.Uint(level.header.startCellY);
    writer.Key("angle");
    // Brings the angle into 0-511, the range LevelOfJson accepts: 600 is written as 88.
    writer.Uint(level.header.startAngle & 511);
    writer.Key("ceiling");
    writer.Uint(level.header.ceilingColor);
    writer.Key("floor");
    writer.Uint(level.header.floorColor);
    writer.Key("sprites");
    writer.StartArray();
    for (size_t i = 0; i < level.sprites.size(); ++i) {
        const SpriteRecord& sprite = level.sprites[i];
        // How a stored position maps to the world depends on the level's version, so the page is
        // given world positions and need not know the version.
        const auto [x, y] = SpriteWorldPosition(sprite, level.header.version);
        writer.StartObject();
        writer.Key("x");
        writer.Int(x);
        writer.Key("y");
        writer.Int(y);
        writer.Key("texture");
        writer.Uint(sprite.texture);
        writer.Key("scale");
        writer.Int(sprite.scale);
        writer.Key("kind");
        // Kinds are kept apart from the sprite records and matched to them by index.
        writer.Uint(level.goals.spriteKinds[i]);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("marks");
    WriteNumbers(writer, level.goals.cellMarks);
    writer.Key("name");
    WritePadded(writer, level.goals.name, sizeof level.goals.name);
    writer.Key("next");
    WritePadded(writer, level.goals.next, sizeof level.goals.next);
    writer.Key("par");
    writer.Uint(level.goals.parSeconds);
    // A level's own sounds, by name, as the words of its sound lines; none, no field.
    if (UsesSounds(level)) {
        writer.Key("sounds");
        writer.StartObject();
        for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
            const char* name = LevelSoundSlotName(slot);
            // Slots without a name are passed over, since the name is the key, and so are slots
            // the level does not set.
            if (name != nullptr && IsLevelSoundSet(level.sounds.slots[slot])) {
                writer.Key(name);
                writer.String(FormatSoundWords(level.sounds.slots[slot]));
            }
        }
        writer.EndObject();
    }
    writer.EndObject();
}

// `json[key]`, or null when the key is absent.
const JsonValue* Field(const JsonValue& json, const char* key) {
    // FindMember needs an object, so callers test IsObject first. The pointer given back leads
    // into the parsed document and lives no longer than it.
    const auto field = json.FindMember(key);
    return field == json.MemberEnd() ? nullptr : &field->value;
}

// `json["sounds"]`, an object of a sound's name to the six words of its sound line, into the
// level's sounds; absent: none.
bool SoundsOfJson(const JsonValue& json, LevelImage& level) {
    const JsonValue* sounds = Field(json, "sounds");
    if (sounds == nullptr) {
        return true;
    }
    if (!sounds->IsObject()) {
        return false;
    }
    for (const auto& item : sounds->GetObject()) {
        // Built with the explicit length, so a name holding a zero byte is compared whole and not
        // cut short at it.
        const int32_t slot = LevelSoundSlotOf(std::string(item.name.GetString(), item.name.GetStringLength()));
        std::string reason;
        const std::optional<LevelSoundRecipe> recipe =
            item.value.IsString()
                ? SoundOfWords(std::string(item.value.GetString(), item.value.GetStringLength()), reason)
                : std::nullopt;
        // One unknown name or one unreadable recipe refuses the whole level; the slot must pass
        // this test before it is used as an index. If a name comes twice, the later recipe stays.
        if (slot < 0 || !recipe) {
            return false;
        }
        level.sounds.slots[slot] = *recipe;
    }
    return true;
}

// `json[key]` as a whole number from `low` to `high`, or 0 when the key is absent.
bool WholeField(const JsonValue& json, const char* key, int64_t low, int64_t high, int64_t& value) {
    const JsonValue* field = Field(json, key);
    if (field == nullptr) {
        // The default skips the range check, which holds because every range asked for in this
        // file includes 0.
        value = 0;
        return true;
    }
    // A number written with a fraction or exponent, such as 3.0, is a double to RapidJSON and is
    // refused.
    if (field->IsInt64()) {
        value = field->GetInt64();
    } else if (field->IsUint64()) {
        // Only values from 2^63 up get here. They have no int64_t form, so one just out of range
        // stands in and fails the test below; the largest high passed is 4294967295, so adding 1
        // cannot overflow.
        value = high + 1;  // past every bound a field has
    } else {
        return false;
    }
    return value >= low && value <= high;
}

// `json[key]`, an array of `count` whole numbers 0-255, into `bytes`; absent: all zero.
bool ByteArray(const JsonValue& json, const char* key, size_t count, uint8_t* bytes) {
    const JsonValue* field = Field(json, key);
    if (field == nullptr) {
        std::fill(bytes, bytes + count, 0);
        return true;
    }
    // The length must match exactly: an array one number short is refused, not padded.
    if (!field->IsArray() || field->Size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const JsonValue& byte = (*field)[static_cast<rapidjson::SizeType>(i)];
        // IsUint already turns away negative numbers, fractions and text; the second test refuses
        // 256 and up before the cast could wrap it to 0. Numbers before a bad one have been stored
        // by then.
        if (!byte.IsUint() || byte.GetUint() > 255) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(byte.GetUint());
    }
    return true;
}

// `json[key]`, text, into the `size` bytes of `chars` (zero-padded); absent: empty. Text that
// fills them or more is cut to them, without an ending zero byte, which the check then names.
bool TextField(const JsonValue& json, const char* key, size_t size, char* chars) {
    // Clearing first gives the padding: in a field of 8 bytes, "abc" becomes three letters and
    // five zeros.
    std::memset(chars, 0, size);
    const JsonValue* field = Field(json, key);
    if (field == nullptr) {
        return true;
    }
    if (!field->IsString()) {
        return false;
    }
    std::memcpy(chars, field->GetString(), std::min<size_t>(size, field->GetStringLength()));
    return true;
}

// Reads every field into a wide temporary first, so sprite and kind stay untouched on failure.
// int64_t is needed since one WholeField serves both signed coordinates and textures up to
// 4294967295. Absent fields are 0, so an empty object is a sprite at 0, 0.
bool SpriteOfJson(const JsonValue& json, SpriteRecord& sprite, uint8_t& kind) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    int64_t x = 0;
    int64_t y = 0;
    int64_t texture = 0;
    int64_t scale = 0;
    int64_t spriteKind = 0;
    if (!json.IsObject() || !WholeField(json, "x", kLow, kHigh, x) ||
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

rapidjson::StringBuffer& AnswerText() {
    return Answer;
}

void WriteLines(AnswerWriter& writer, const std::vector<std::string>& lines) {
    writer.StartArray();
    for (const std::string& line : lines) {
        writer.String(line);
    }
    writer.EndArray();
}

// Only the message is escaped and cut to length; the prefix is added afterwards and always stays
// whole.
std::string ToolLine(const std::string& message) {
    return "murvo-level: " + PrintableText(message, kMaxMessageBytes);
}

// The page gets {"ok":false,"error":"murvo-level: ..."}, so it can test ok before looking for any
// other key.
const char* Refusal(const std::string& message) {
    return Reply([&](AnswerWriter& writer) {
        writer.StartObject();
        writer.Key("ok");
        writer.Bool(false);
        writer.Key("error");
        writer.String(ToolLine(message));
        writer.EndObject();
    });
}

// The counterpart of Refusal: ok is true, followed by the level and the notes. Notes are written
// as given, without ToolLine's prefix, and with none the array is empty but still present.
const char* Opened(const LevelImage& level, const std::vector<std::string>& notes) {
    return Reply([&](AnswerWriter& writer) {
        writer.StartObject();
        writer.Key("ok");
        writer.Bool(true);
        writer.Key("level");
        WriteLevel(writer, level);
        writer.Key("notes");
        WriteLines(writer, notes);
        writer.EndObject();
    });
}

// Starts from a new level, checks and stores the fields outside the sprites, then adds the sprites
// one by one. Some parts are written straight into level while checking goes on, so after false it
// may be half filled and must not be used.
bool LevelOfJson(const std::string& text, LevelImage& level) {
    rapidjson::Document json;
    // Iterative: however deep a text nests, it is read without deep recursion.
    json.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    level = NewLevelImage();
    int64_t startX = 0;
    int64_t startY = 0;
    int64_t angle = 0;
    int64_t ceiling = 0;
    int64_t floor = 0;
    int64_t par = 0;
    constexpr int64_t kColors = std::numeric_limits<uint32_t>::max();
    // The order matters: the parse result and IsObject come first because Field may only be asked
    // of an object. grid is looked up by itself because ByteArray would take a missing one as all
    // zeros.
    if (json.HasParseError() || !json.IsObject() || Field(json, "grid") == nullptr ||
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
    // The ranges checked above let the narrowing casts keep their values: the angle is at most
    // 511, par at most 65535 and a colour at most 4294967295.
    level.header.startCellX = static_cast<uint16_t>(startX);
    level.header.startCellY = static_cast<uint16_t>(startY);
    level.header.startAngle = static_cast<uint16_t>(angle);
    level.header.ceilingColor = static_cast<uint32_t>(ceiling);
    level.header.floorColor = static_cast<uint32_t>(floor);
    level.goals.parSeconds = static_cast<uint16_t>(par);
    const JsonValue* sprites = Field(json, "sprites");
    // Unlike most keys, sprites must be present, though it may be empty. The count is bounded
    // before the loop because each sprite's number is an index into spriteKinds.
    if (sprites == nullptr || !sprites->IsArray() || sprites->Size() > static_cast<size_t>(kMaxSprites)) {
        return false;
    }
    for (const JsonValue& entry : sprites->GetArray()) {
        SpriteRecord sprite{};
        uint8_t kind = 0;
        if (!SpriteOfJson(entry, sprite, kind)) {
            return false;
        }
        // size() is the index the sprite is about to get, so the kind must be stored before
        // push_back; afterwards it would land one place too far.
        level.goals.spriteKinds[level.sprites.size()] = kind;
        level.sprites.push_back(sprite);
    }
    return true;
}
