// demo_header.cpp -- writes, reads and compares a demo's header lines; no allocation
#include "player/demo_header.h"

#include <cstdio>
#include <cstring>

#include "player/key_names.h"

const char* const kDemoHeaderFieldNames[kDemoHeaderFieldCount] = {
    "program", "level", "pack", "settings"};
const char* const kDemoHeaderFieldTitles[kDemoHeaderFieldCount] = {
    "program version", "level", "texture pack", "settings"};

namespace {

constexpr int32_t kHundredths = 100;

// A second key of an action follows its first after a '+'.
constexpr const char* kBindingSeparators[kKeysPerAction] = {"", "+"};

void SetValue(DemoHeaderRecord& header, int32_t field, const char* value) {
    std::snprintf(header.values[field], kDemoHeaderValueCapacity, "%s", value);
    header.present[field] = 1;
}

void DescribeAsset(DemoHeaderRecord& header, int32_t field, bool fromFile, uint32_t crc) {
    char value[32];
    if (fromFile) {
        std::snprintf(value, sizeof value, "crc32 %08x", static_cast<unsigned>(crc));
    } else {
        std::snprintf(value, sizeof value, "built-in");
    }
    SetValue(header, field, value);
}

// Both append with snprintf's cut: `at` never passes the capacity.
void AppendText(char* text, size_t& at, const char* piece) {
    if (at + 1 >= kDemoHeaderValueCapacity) {
        return;
    }
    const int written = std::snprintf(text + at, kDemoHeaderValueCapacity - at, "%s", piece);
    const size_t grown = written < 0 ? 0 : static_cast<size_t>(written);
    at = at + grown < kDemoHeaderValueCapacity ? at + grown : kDemoHeaderValueCapacity - 1;
}

void AppendSetting(char* text, size_t& at, const char* name, int32_t value) {
    char piece[64];
    std::snprintf(piece, sizeof piece, " %s=%ld", name, static_cast<long>(value));
    AppendText(text, at, piece);
}

void DescribeSettings(const GameSettingsRecord& settings, char* text) {
    size_t at = 0;
    text[0] = '\0';
    AppendText(text, at, "keys=");
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        if (action > 0) {
            AppendText(text, at, ",");
        }
        for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
            const int32_t key = settings.keys[action][slot];
            if (key == kNoKey) {
                continue;
            }
            char piece[32];
            const char* name = KeyName(key);
            if (name != nullptr) {
                std::snprintf(piece, sizeof piece, "%s%s", kBindingSeparators[slot], name);
            } else {
                std::snprintf(piece, sizeof piece, "%s%ld", kBindingSeparators[slot],
                              static_cast<long>(key));
            }
            AppendText(text, at, piece);
        }
    }
    AppendSetting(text, at, "always-run", settings.alwaysRun);
    AppendSetting(text, at, "mouse.turn", settings.mouseTurn);
    AppendSetting(text, at, "mouse.invert", settings.mouseInvert);
    char sensitivity[64];
    std::snprintf(sensitivity, sizeof sensitivity, " mouse.sensitivity=%ld.%02ld",
                  static_cast<long>(settings.mouseSensitivity / kHundredths),
                  static_cast<long>(settings.mouseSensitivity % kHundredths));
    AppendText(text, at, sensitivity);
    AppendSetting(text, at, "gamepad.enabled", settings.gamepadEnabled);
    AppendSetting(text, at, "gamepad.deadzone", settings.gamepadDeadzone);
    AppendSetting(text, at, "gamepad.turn-speed", settings.gamepadTurnSpeed);
    // Only when on, so that the header of every demo recorded without captions stays as it was.
    if (settings.soundCaptions != 0) {
        AppendSetting(text, at, "sound.captions", settings.soundCaptions);
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads "NAME: VALUE" after a line's '#' into the field it names.
void ReadHeaderLine(const char* line, size_t length, DemoHeaderRecord& header) {
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        const char* name = kDemoHeaderFieldNames[field];
        const size_t nameLength = std::strlen(name);
        if (header.present[field] != 0 || length <= nameLength ||
            std::memcmp(line, name, nameLength) != 0 || line[nameLength] != ':') {
            continue;
        }
        size_t start = nameLength + 1;
        while (start < length && IsBlank(line[start])) {
            ++start;
        }
        size_t end = length;
        while (end > start && IsBlank(line[end - 1])) {
            --end;
        }
        size_t count = end - start;
        if (count >= kDemoHeaderValueCapacity) {
            count = kDemoHeaderValueCapacity - 1;
        }
        char* value = header.values[field];
        for (size_t i = 0; i < count; ++i) {
            const auto c = static_cast<unsigned char>(line[start + i]);
            value[i] = c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
        }
        value[count] = '\0';
        header.present[field] = 1;
        return;
    }
}

}  // namespace

void DescribeLoadedGame(const char* program, const AssetIdentityRecord& assets,
                        const GameSettingsRecord& settings, DemoHeaderRecord& header) {
    header = DemoHeaderRecord{};
    SetValue(header, kDemoHeaderProgram, program);
    DescribeAsset(header, kDemoHeaderLevel, assets.levelFromFile != 0, assets.levelCrc);
    DescribeAsset(header, kDemoHeaderPack, assets.packFromFile != 0, assets.packCrc);
    DescribeSettings(settings, header.values[kDemoHeaderSettings]);
    header.present[kDemoHeaderSettings] = 1;
}

size_t FormatDemoHeader(const DemoHeaderRecord& header, char* text) {
    size_t at = 0;
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        if (header.present[field] == 0) {
            continue;
        }
        const int written = std::snprintf(text + at, kDemoHeaderTextCapacity - at, "# %s: %s\n",
                                          kDemoHeaderFieldNames[field], header.values[field]);
        at += written < 0 ? 0 : static_cast<size_t>(written);
    }
    return at;
}

void ParseDemoHeader(const char* text, size_t size, DemoHeaderRecord& header) {
    header = DemoHeaderRecord{};
    size_t at = 0;
    while (at < size) {
        size_t lineEnd = at;
        while (lineEnd < size && text[lineEnd] != '\n') {
            ++lineEnd;
        }
        size_t first = at;
        while (first < lineEnd && IsBlank(text[first])) {
            ++first;
        }
        if (first == lineEnd || text[first] != '#') {
            return;  // the first frame: the header is over
        }
        ++first;
        while (first < lineEnd && IsBlank(text[first])) {
            ++first;
        }
        ReadHeaderLine(text + first, lineEnd - first, header);
        at = lineEnd + 1;
    }
}

uint32_t DemoHeaderMismatches(const DemoHeaderRecord& recorded, const DemoHeaderRecord& loaded) {
    uint32_t mismatches = 0;
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        if (recorded.present[field] != 0 && loaded.present[field] != 0 &&
            std::strcmp(recorded.values[field], loaded.values[field]) != 0) {
            mismatches |= 1u << field;
        }
    }
    return mismatches;
}
