// tile_data.cpp -- decodes CSV and base64 tile data, inflating zlib, gzip and zstd through their files
#include "tools/tiled/tile_data.h"

#include <cstring>

#include "tools/tiled/tile_inflate.h"
#include "tools/tiled/tile_zstd.h"
#include "tools/tiled/tiled_map.h"
#include "tools/common/tool_text.h"

namespace {

// Turns the text of a layer's data into one 32-bit gid per tile. DecodeTileData picks the path:
// CSV goes straight to DecodeCsv, while base64 is decoded to bytes, inflated if a compression is
// named, and then joined four bytes at a time. Each path checks its result against the tile count,
// so a caller gets exactly `count` gids or a TiledError that starts with `place`.
bool IsCsvBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Collects six bits per character and emits a byte whenever eight are waiting. Four characters
// take the waiting bits through 6, 12 to 4, 10 to 2 and 8 to 0, giving three bytes. Blanks are
// skipped, and after the first = only blanks or more = may follow.
std::string Base64Decode(std::string_view text, const std::string& place) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    size_t padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        int value = -1;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=') {
            ++padding;
            continue;
        }
        if (value < 0 || padding > 0) {
            throw TiledError(place + ": the base64 data holds " +
                             (value < 0 ? "the character '" + std::string(1, c) + "'"
                                        : std::string("data after its '=' padding")));
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // Two or three characters in the last group leave 4 or 2 spare bits, which are dropped. Six
    // left over mean a lone character, too little for a byte. Padding may be missing: "TQ" decodes
    // like "TQ==".
    if (padding > 2 || count >= 6) {
        throw TiledError(place + ": the base64 data is cut short");
    }
    return bytes;
}

// `expected` is also the limit handed to the inflater, so data that would grow past the layer is
// stopped and reported as too long.
std::string Inflate(std::string_view input, TileWrapper wrapper, size_t expected,
                    const std::string& place, const char* name) {
    std::string output;
    const InflateResult result = InflateTileData(input, wrapper, expected, output);
    if (result != InflateResult::kOk) {
        throw TiledError(place + ": the " + name + " data is " +
                         (result == InflateResult::kTooLong ? "longer than the layer"
                                                            : "broken or cut short"));
    }
    // Catches a stream that ended properly but holds too little.
    if (output.size() != expected) {
        throw TiledError(place + ": the " + std::string(name) + " data holds " +
                         std::to_string(output.size()) + " bytes, not " + std::to_string(expected));
    }
    return output;
}

// Reads one number per round, with blanks allowed around it. "1,,2" fails on the empty word, while
// a comma after the last number is accepted because the loop ends there.
std::vector<uint32_t> DecodeCsv(std::string_view text, size_t count, const std::string& place) {
    std::vector<uint32_t> gids;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsCsvBlank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != ',' && !IsCsvBlank(text[i])) {
            ++i;
        }
        const std::string_view word = text.substr(start, i - start);
        int64_t value = 0;
        // A minus sign is caught first; otherwise -1 would be out of range and reported as larger
        // than a gid.
        const NumberResult result = word.empty() || word[0] == '-'
                                        ? NumberResult::kNotANumber
                                        : ParseInteger(word, 0, UINT32_MAX, value);
        if (result == NumberResult::kOutOfRange) {
            throw TiledError(place + ": CSV value " + Quoted(word) + " is larger than a gid");
        }
        if (result != NumberResult::kOk) {
            throw TiledError(place + ": CSV value " + Quoted(word) + " is not a number");
        }
        gids.push_back(static_cast<uint32_t>(value));
        // One value too many settles the matter, so the rest of the text is not read.
        if (gids.size() > count) {
            break;
        }
        while (i < text.size() && IsCsvBlank(text[i])) {
            ++i;
        }
        // "1 2" stops here, naming 2 as the value that follows 1 without a comma.
        if (i < text.size() && text[i] != ',') {
            size_t end = i;
            while (end < text.size() && text[end] != ',' && !IsCsvBlank(text[end])) {
                ++end;
            }
            throw TiledError(place + ": CSV value " + Quoted(text.substr(i, end - i)) +
                             " after " + Quoted(word) + " has no comma before it");
        }
        ++i;
    }
    if (gids.size() != count) {
        throw TiledError(place + ": the data holds " +
                         (gids.size() > count ? "more than" : std::to_string(gids.size()) + " of") +
                         " the " + std::to_string(count) + " tiles of the layer");
    }
    return gids;
}

}  // namespace

std::vector<uint32_t> DecodeTileData(const std::string& encoding, const std::string& compression,
                                     std::string_view text, size_t count, const std::string& place) {
    if (encoding == "csv") {
        if (!compression.empty()) {
            throw TiledError(place + ": CSV data cannot be compressed");
        }
        return DecodeCsv(text, count, place);
    }
    if (encoding != "base64") {
        throw TiledError(place + ": unknown data encoding '" + encoding + "'");
    }
    // Each tile takes four bytes, so 100 tiles need 400.
    const size_t expected = count * sizeof(uint32_t);
    std::string bytes = Base64Decode(text, place);
    if (compression == "zlib") {
        bytes = Inflate(bytes, TileWrapper::kZlib, expected, place, "zlib");
    } else if (compression == "gzip") {
        bytes = Inflate(bytes, TileWrapper::kGzip, expected, place, "gzip");
    } else if (compression == "zstd") {
        std::string output;
        std::string error;
        if (!DecompressZstd(bytes, expected, output, error)) {
            throw TiledError(place + ": " + error);
        }
        bytes = output;
    } else if (!compression.empty()) {
        throw TiledError(place + ": unknown compression " + Quoted(compression));
    }
    // For uncompressed data this is the only size check, and the loop below relies on it to stay
    // inside `bytes`.
    if (bytes.size() != expected) {
        throw TiledError(place + ": the data holds " + std::to_string(bytes.size()) +
                         " bytes, not the " + std::to_string(expected) + " of " +
                         std::to_string(count) + " tiles");
    }
    std::vector<uint32_t> gids(count);
    for (size_t i = 0; i < count; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + i * 4);
        // The lowest byte comes first: 05 00 00 80 gives 0x80000005. Reading through uint8_t keeps
        // bytes above 127 from turning negative.
        gids[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    return gids;
}
