// demo_header.cpp -- writes, reads and compares a demo's header lines; no allocation
#include "player/demo_header.h"

#include <cstdio>
#include <cstring>

#include "player/settings_text.h"

// Indexed by DemoHeaderField, so the order must follow the enum. These names are also the file
// format: renaming one makes the parser skip that field in demos already recorded, and a skipped
// field is not compared.
const char* const kDemoHeaderFieldNames[kDemoHeaderFieldCount] = {
    "program", "level", "pack", "settings"};
const char* const kDemoHeaderFieldTitles[kDemoHeaderFieldCount] = {
    "program version", "level", "texture pack", "settings"};

namespace {

void SetValue(DemoHeaderRecord& header, int32_t field, const char* value) {
    std::snprintf(header.values[field], kDemoHeaderValueCapacity, "%s", value);
    header.present[field] = 1;
}

// CRC 1a2b3c4d at level 3 gives "crc32 1a2b3c4d, level 3". Level 1 adds no suffix, so a start at
// the first level compares equal to a value without one.
void DescribeAsset(DemoHeaderRecord& header, int32_t field, bool fromFile, uint32_t crc,
                   int32_t startLevel = 1) {
    char value[64];
    if (fromFile) {
        std::snprintf(value, sizeof value, "crc32 %08x", static_cast<unsigned>(crc));
    } else {
        std::snprintf(value, sizeof value, "built-in");
    }
    if (startLevel != 1) {
        const size_t used = std::strlen(value);
        std::snprintf(value + used, sizeof value - used, ", level %ld", static_cast<long>(startLevel));
    }
    SetValue(header, field, value);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads "NAME: VALUE" after a line's '#' into the field it names.
void ReadHeaderLine(const char* line, size_t length, DemoHeaderRecord& header) {
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        const char* name = kDemoHeaderFieldNames[field];
        const size_t nameLength = std::strlen(name);
        // The length test comes first because it keeps line[nameLength] inside the line. Requiring
        // the colon right after the name stops "levels: x" from matching "level".
        if (header.present[field] != 0 || length <= nameLength ||
            std::memcmp(line, name, nameLength) != 0 || line[nameLength] != ':') {
            continue;
        }
        size_t start = nameLength + 1;
        while (start < length && IsBlank(line[start])) {
            ++start;
        }
        size_t end = length;
        // Carriage returns count as blanks, so a demo with CR LF line ends yields the same values
        // as one with LF.
        while (end > start && IsBlank(line[end - 1])) {
            --end;
        }
        size_t count = end - start;
        if (count >= kDemoHeaderValueCapacity) {
            count = kDemoHeaderValueCapacity - 1;
        }
        char* value = header.values[field];
        for (size_t i = 0; i < count; ++i) {
            // Through unsigned char, bytes from 0x80 up stay above 0x20; as a negative char they
            // would turn into '?'.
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
                        const GameSettingsRecord& settings, DemoHeaderRecord& header,
                        int32_t startLevel) {
    header = DemoHeaderRecord{};
    SetValue(header, kDemoHeaderProgram, program);
    DescribeAsset(header, kDemoHeaderLevel, assets.levelFromFile != 0, assets.levelCrc, startLevel);
    DescribeAsset(header, kDemoHeaderPack, assets.packFromFile != 0, assets.packCrc);
    DescribeFrameSettings(settings, header.values[kDemoHeaderSettings], kDemoHeaderValueCapacity);
    header.present[kDemoHeaderSettings] = 1;
}

size_t FormatDemoHeader(const DemoHeaderRecord& header, char* text) {
    size_t at = 0;
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        if (header.present[field] == 0) {
            continue;
        }
        // The longest line is 2 + 8 + 2 + 511 + 1 = 524 characters, within the 528 allowed per
        // field, so nothing is cut and the remaining capacity cannot wrap. `text` must hold
        // kDemoHeaderTextCapacity bytes; the terminating zero is not counted in the result.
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
        // A blank line ends the header too, since it is a frame with no key held.
        if (first == lineEnd || text[first] != '#') {
            return;  // the first frame: the header is over
        }
        ++first;
        while (first < lineEnd && IsBlank(text[first])) {
            ++first;
        }
        // The demo's fixed first line also passes through here and matches no field name.
        ReadHeaderLine(text + first, lineEnd - first, header);
        // Without a final newline this lands one past `size`, which still ends the loop.
        at = lineEnd + 1;
    }
}

uint32_t DemoHeaderMismatches(const DemoHeaderRecord& recorded, const DemoHeaderRecord& loaded) {
    uint32_t mismatches = 0;
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        // A field missing on either side is no mismatch, so a demo without header fields gives 0.
        // Differing level and settings give bits 1 and 3, that is 10.
        if (recorded.present[field] != 0 && loaded.present[field] != 0 &&
            std::strcmp(recorded.values[field], loaded.values[field]) != 0) {
            mismatches |= 1u << field;
        }
    }
    return mismatches;
}
