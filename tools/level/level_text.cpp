// level_text.cpp -- parses and writes the text form of a level
#include "tools/level/level_text.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/fixed_math.h"
#include "world/map_grid.h"

namespace {

constexpr std::string_view kVersionKeyword = "murvo-level";
constexpr char kCommentMark = '#';
// Positions in cells carry 6 fraction bits (64 world units a cell), scales 16 (Fixed16).
constexpr int kCellFractionBits = 6;
constexpr int kFixedFractionBits = kFixedShift;
constexpr int kMaxFractionDigits = 16;
// Version 1 stores positions as Fixed16 world units, so whole units must fit 16 signed bits.
constexpr int64_t kFixedPositionLimit = 32768;
constexpr uint32_t kMaxCellCode = 255;
// Dump writes a position in cells when it falls on a quarter cell, else in world units.
constexpr int32_t kQuarterCell = kCellSize / 4;

struct CompassPoint {
    std::string_view word;
    int32_t angle;
};

constexpr CompassPoint kCompass[] = {
    {"east", 0},   {"southeast", 64},  {"south", 128}, {"southwest", 192},
    {"west", 256}, {"northwest", 320}, {"north", 384}, {"northeast", 448},
};

struct LegendEntry {
    char32_t character;
    uint8_t code;
};

// The characters every level knows: floor, the wall codes 1-4 and 7-15, the two door states.
constexpr LegendEntry kDefaultLegend[] = {
    {U'.', 0},  {U'1', 1},  {U'2', 2},  {U'3', 3},  {U'4', 4},  {U'+', 5},
    {U'-', 6},  {U'7', 7},  {U'8', 8},  {U'9', 9},  {U'A', 10}, {U'B', 11},
    {U'C', 12}, {U'D', 13}, {U'E', 14}, {U'F', 15},
};

struct Token {
    std::string_view text;
    size_t at;  // byte offset in the line
};

struct Line {
    std::string_view text;
    int number;
    std::vector<Token> tokens;
};

struct Place {
    int line = 0;
    int column = 0;
};

struct SpriteText {
    Place place;
    Place xPlace;
    Place yPlace;
    int64_t x = 0;  // world units
    int64_t y = 0;
    uint32_t texture = 0;
    int64_t scale = 0;  // Fixed16
};

struct GridCell {
    char32_t character;
    Place place;
};

// Thrown to the top of the parser: the first fault ends the parse.
struct ParseFailure {
    ParseFailure(Place where, std::string what) : place(where), message(std::move(what)) {}
    Place place;
    std::string message;
};

int ColumnOf(std::string_view line, size_t at) {
    int column = 1;
    for (size_t i = 0; i < at && i < line.size(); ++i) {
        if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return column;
}

Place PlaceOf(const Line& line, const Token& token) {
    return {line.number, ColumnOf(line.text, token.at)};
}

// Far more lines and words than any level needs: a text beyond them is refused while it is split,
// so its lines cost memory in proportion to a level, not to the file.
constexpr int kMostLines = 65536;
constexpr size_t kMostWords = 1000000;

std::vector<Token> SplitTokens(std::string_view line, int number, size_t& words) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            if (++words > kMostWords) {
                throw ParseFailure({number, ColumnOf(line, start)},
                                   "more than " + std::to_string(kMostWords) +
                                       " words, far more than a level needs");
            }
            tokens.push_back({line.substr(start, i - start), start});
        }
    }
    return tokens;
}

std::vector<Line> SplitLines(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<Line> lines;
    int number = 0;
    size_t words = 0;
    while (!text.empty()) {
        if (number == kMostLines) {
            throw ParseFailure({number + 1, 1}, "more than " + std::to_string(kMostLines) +
                                                    " lines, far more than a level needs");
        }
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        lines.push_back({line, number, SplitTokens(line, number, words)});
    }
    return lines;
}

// Decodes UTF-8; false for any malformed, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view text, std::vector<std::pair<char32_t, size_t>>& characters) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        characters.push_back({value, i});
        i += static_cast<size_t>(length);
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += "'";
    return quoted;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A whole number 0..limit written in decimal digits.
std::optional<uint64_t> ParseWhole(std::string_view text, uint64_t limit) {
    if (!IsDigits(text)) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

uint64_t PowerOf(uint64_t base, int exponent) {
    uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= base;
    }
    return value;
}

// A decimal number [-]digits[.digits] times 2^bits, rounded to the nearest whole number (halves
// away from zero), computed exactly in integers.
std::optional<int64_t> ParseScaledDecimal(std::string_view text, int bits) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    constexpr size_t kMaxWholeDigits = 12;
    if (whole.size() > kMaxWholeDigits || fraction.size() > kMaxFractionDigits ||
        (whole.empty() && fraction.empty()) || (!whole.empty() && !IsDigits(whole)) ||
        (!fraction.empty() && !IsDigits(fraction)) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    const uint64_t wholeValue = whole.empty() ? 0 : *ParseWhole(whole, UINT64_MAX / 10);
    const uint64_t fractionValue = fraction.empty() ? 0 : *ParseWhole(fraction, UINT64_MAX / 10);
    const int digits = static_cast<int>(fraction.size());
    // fraction / 10^digits * 2^bits = fraction * 2^(bits - digits) / 5^digits.
    uint64_t numerator = fractionValue;
    uint64_t denominator = PowerOf(5, digits);
    if (bits >= digits) {
        numerator <<= (bits - digits);
    } else {
        denominator <<= (digits - bits);
    }
    const uint64_t scaledFraction = (numerator * 2 + denominator) / (denominator * 2);
    const uint64_t magnitude = (wholeValue << bits) + scaledFraction;
    const int64_t value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

// value / 2^bits written exactly, with no trailing zeros.
std::string FormatScaledDecimal(int64_t value, int bits) {
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude >> bits);
    uint64_t fraction = magnitude & ((uint64_t{1} << bits) - 1);
    if (fraction != 0) {
        // fraction / 2^bits = fraction * 5^bits / 10^bits.
        std::string digits = std::to_string(fraction * PowerOf(5, bits));
        digits.insert(0, static_cast<size_t>(bits) - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += "." + digits;
    }
    return text;
}

std::string HexColor(uint32_t color) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const int width = (color >> 24) != 0 ? 8 : 6;
    std::string text = "#";
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) {
        text += kDigits[(color >> shift) & 0xF];
    }
    return text;
}

class Parser {
public:
    explicit Parser(LevelImage& level) : level_(level) {}

    void Parse(std::string_view text) {
        lines_ = SplitLines(text);
        size_t i = 0;
        for (; i < lines_.size(); ++i) {
            if (!IsBlankOrComment(lines_[i])) {
                break;
            }
        }
        if (i == lines_.size()) {
            throw ParseFailure({1, 1}, "empty level: the first line must be '" +
                                           std::string(kVersionKeyword) + " " +
                                           std::to_string(kLevelTextVersion) + "'");
        }
        ParseVersion(lines_[i]);
        versionLine_ = lines_[i].number;
        for (++i; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (IsBlankOrComment(line)) {
                continue;
            }
            if (line.tokens[0].text == "grid") {
                i = ParseGrid(i);
            } else {
                ParseKeywordLine(line);
            }
        }
        Finish();
    }

private:
    static bool IsComment(const Token& token) { return token.text[0] == kCommentMark; }

    static bool IsBlankOrComment(const Line& line) {
        return line.tokens.empty() || IsComment(line.tokens[0]);
    }

    // The rest of the line from token `index` on must be empty or a comment.
    static void ExpectEnd(const Line& line, size_t index) {
        if (index < line.tokens.size() && !IsComment(line.tokens[index])) {
            throw ParseFailure(PlaceOf(line, line.tokens[index]),
                               "unexpected " + Quoted(line.tokens[index].text));
        }
    }

    static const Token& Value(const Line& line, size_t index, std::string_view what) {
        if (index >= line.tokens.size()) {
            throw ParseFailure({line.number, ColumnOf(line.text, line.text.size())},
                               "missing " + std::string(what));
        }
        return line.tokens[index];
    }

    void ParseVersion(const Line& line) {
        const Token& keyword = line.tokens[0];
        if (keyword.text != kVersionKeyword) {
            throw ParseFailure(PlaceOf(line, keyword),
                               "the first line must be '" + std::string(kVersionKeyword) + " " +
                                   std::to_string(kLevelTextVersion) + "'");
        }
        const Token& number = Value(line, 1, "format version");
        if (number.text != std::to_string(kLevelTextVersion)) {
            throw ParseFailure(PlaceOf(line, number),
                               "format version " + Quoted(number.text) + " is not supported (this " +
                                   "murvo-level reads version " +
                                   std::to_string(kLevelTextVersion) + ")");
        }
        ExpectEnd(line, 2);
    }

    void Once(bool& seen, const Line& line) {
        if (seen) {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               Quoted(line.tokens[0].text) + " is given twice");
        }
        seen = true;
    }

    void ParseKeywordLine(const Line& line) {
        const std::string_view keyword = line.tokens[0].text;
        if (keyword == "start") {
            ParseStart(line);
        } else if (keyword == "ceiling") {
            Once(seenCeiling_, line);
            level_.header.ceilingColor = ParseColor(line);
        } else if (keyword == "floor") {
            Once(seenFloor_, line);
            level_.header.floorColor = ParseColor(line);
        } else if (keyword == "file-version") {
            Once(seenFileVersion_, line);
            const Token& value = Value(line, 1, "file version (1 or 2)");
            if (value.text != "1" && value.text != "2") {
                throw ParseFailure(PlaceOf(line, value),
                                   "file version " + Quoted(value.text) + " is not 1 or 2");
            }
            level_.header.version = value.text == "1" ? kMapFileVersionFixed : kMapFileVersionWhole;
            ExpectEnd(line, 2);
        } else if (keyword == "legend") {
            ParseLegend(line);
        } else if (keyword == "sprite") {
            ParseSprite(line);
        } else if (keyword == "end") {
            throw ParseFailure(PlaceOf(line, line.tokens[0]), "'end' without 'grid'");
        } else {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               "unknown keyword " + Quoted(keyword) +
                                   " (expected start, ceiling, floor, file-version, legend, "
                                   "sprite or grid)");
        }
    }

    void ParseStart(const Line& line) {
        Once(seenStart_, line);
        startPlace_ = PlaceOf(line, line.tokens[0]);
        const Token& x = Value(line, 1, "start column");
        const Token& y = Value(line, 2, "start row");
        const Token& facing = Value(line, 3, "facing (a compass word or an angle 0-511)");
        const std::optional<uint64_t> column = ParseWhole(x.text, kMapSize - 1);
        if (!column) {
            throw ParseFailure(PlaceOf(line, x), "start column " + Quoted(x.text) +
                                                     " is not a whole number 0-31");
        }
        const std::optional<uint64_t> row = ParseWhole(y.text, kMapSize - 1);
        if (!row) {
            throw ParseFailure(PlaceOf(line, y),
                               "start row " + Quoted(y.text) + " is not a whole number 0-31");
        }
        level_.header.startCellX = static_cast<uint16_t>(*column);
        level_.header.startCellY = static_cast<uint16_t>(*row);
        level_.header.startAngle = static_cast<uint16_t>(ParseFacing(line, facing));
        ExpectEnd(line, 4);
    }

    static int32_t ParseFacing(const Line& line, const Token& token) {
        const int32_t compassAngle = CompassAngle(token.text);
        if (compassAngle >= 0) {
            return compassAngle;
        }
        const std::optional<uint64_t> angle = ParseWhole(token.text, kAngleMask);
        if (!angle) {
            throw ParseFailure(PlaceOf(line, token),
                               "facing " + Quoted(token.text) +
                                   " is neither a compass word (east, southeast, south, ...) nor "
                                   "an angle 0-511");
        }
        return static_cast<int32_t>(*angle);
    }

    static uint32_t ParseColor(const Line& line) {
        const Token& token = Value(line, 1, "colour (#RRGGBB)");
        const std::string_view text = token.text;
        bool hex = text.size() == 7 || text.size() == 9;
        uint32_t color = 0;
        for (size_t i = 1; hex && i < text.size(); ++i) {
            const char c = text[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                hex = false;
            }
            color = color << 4 | digit;
        }
        if (!hex || text[0] != '#') {
            throw ParseFailure(PlaceOf(line, token),
                               "colour " + Quoted(text) + " is not #RRGGBB");
        }
        if (color == 0) {
            throw ParseFailure(PlaceOf(line, token),
                               "colour #000000 cannot be stored (0 keeps the game's own colour); "
                               "use #000001 for black");
        }
        ExpectEnd(line, 2);
        return color;
    }

    void ParseLegend(const Line& line) {
        const Token& character = Value(line, 1, "legend character");
        std::vector<std::pair<char32_t, size_t>> decoded;
        if (!DecodeUtf8(character.text, decoded) || decoded.size() != 1) {
            throw ParseFailure(PlaceOf(line, character),
                               "legend character " + Quoted(character.text) +
                                   " must be one character");
        }
        const Token& code = Value(line, 2, "cell code (0-255)");
        const std::optional<uint64_t> value = ParseWhole(code.text, kMaxCellCode);
        if (!value) {
            throw ParseFailure(PlaceOf(line, code),
                               "cell code " + Quoted(code.text) + " is not a whole number 0-255");
        }
        if (!legend_.emplace(decoded[0].first, static_cast<uint8_t>(*value)).second) {
            throw ParseFailure(PlaceOf(line, character),
                               "legend character " + Quoted(character.text) + " is defined twice");
        }
        ExpectEnd(line, 3);
    }

    static int64_t ParsePosition(const Line& line, const Token& token, std::string_view axis) {
        std::string_view text = token.text;
        std::optional<int64_t> value;
        if (text.size() > 1 && text.back() == 'u') {
            text.remove_suffix(1);
            value = ParseScaledDecimal(text, 0);
            if (value && text.find('.') != std::string_view::npos) {
                value.reset();
            }
        } else {
            value = ParseScaledDecimal(text, kCellFractionBits);
        }
        if (!value || *value < INT32_MIN || *value > INT32_MAX) {
            throw ParseFailure(PlaceOf(line, token),
                               "sprite " + std::string(axis) + " " + Quoted(token.text) +
                                   " is not a position in cells (like 5.5) or whole world "
                                   "units (like 352u)");
        }
        return *value;
    }

    void ParseSprite(const Line& line) {
        if (sprites_.size() == kMaxSprites) {
            throw ParseFailure(PlaceOf(line, line.tokens[0]),
                               "more than " + std::to_string(kMaxSprites) + " sprites");
        }
        SpriteText sprite;
        sprite.place = PlaceOf(line, line.tokens[0]);
        const Token& x = Value(line, 1, "sprite x");
        const Token& y = Value(line, 2, "sprite y");
        sprite.xPlace = PlaceOf(line, x);
        sprite.yPlace = PlaceOf(line, y);
        sprite.x = ParsePosition(line, x, "x");
        sprite.y = ParsePosition(line, y, "y");
        bool seenTexture = false;
        bool seenScale = false;
        size_t index = 3;
        while (index < line.tokens.size() && !IsComment(line.tokens[index])) {
            const Token& keyword = line.tokens[index];
            const Token& value = Value(line, index + 1, "value of " + Quoted(keyword.text));
            if (keyword.text == "texture" && !seenTexture) {
                seenTexture = true;
                const std::optional<uint64_t> texture = ParseWhole(value.text, UINT32_MAX);
                if (!texture) {
                    throw ParseFailure(PlaceOf(line, value),
                                       "texture " + Quoted(value.text) +
                                           " is not a whole number (the slot is its low 4 bits)");
                }
                sprite.texture = static_cast<uint32_t>(*texture);
            } else if (keyword.text == "scale" && !seenScale) {
                seenScale = true;
                const std::optional<int64_t> scale = ParseScaledDecimal(value.text, kFixedFractionBits);
                if (!scale || *scale < INT32_MIN || *scale > INT32_MAX) {
                    throw ParseFailure(PlaceOf(line, value),
                                       "scale " + Quoted(value.text) +
                                           " is not a number from -32768 to 32767.99");
                }
                sprite.scale = *scale;
            } else {
                throw ParseFailure(PlaceOf(line, keyword),
                                   "unexpected " + Quoted(keyword.text) +
                                       " (a sprite takes 'texture N' and 'scale S', once each)");
            }
            index += 2;
        }
        if (!seenTexture) {
            throw ParseFailure(sprite.place, "sprite has no 'texture N'");
        }
        sprites_.push_back(sprite);
    }

    // Reads the rows after the 'grid' line up to 'end'; returns the index of the 'end' line.
    size_t ParseGrid(size_t index) {
        const Line& gridLine = lines_[index];
        Once(seenGrid_, gridLine);
        ExpectEnd(gridLine, 1);
        gridPlace_ = PlaceOf(gridLine, gridLine.tokens[0]);
        for (++index; index < lines_.size(); ++index) {
            const Line& line = lines_[index];
            if (line.tokens.empty()) {
                throw ParseFailure({line.number, 1},
                                   "blank line inside the grid (the grid ends with 'end')");
            }
            if (line.tokens[0].text == "end") {
                ExpectEnd(line, 1);
                return index;
            }
            ExpectEnd(line, 1);
            ParseRow(line);
        }
        throw ParseFailure(gridPlace_, "the grid has no 'end' line");
    }

    void ParseRow(const Line& line) {
        const Token& row = line.tokens[0];
        if (rows_.size() == static_cast<size_t>(kMapSize)) {
            throw ParseFailure(PlaceOf(line, row), "more than 32 grid rows");
        }
        std::vector<std::pair<char32_t, size_t>> decoded;
        if (!DecodeUtf8(row.text, decoded)) {
            throw ParseFailure(PlaceOf(line, row), "grid row is not valid UTF-8");
        }
        if (decoded.size() > static_cast<size_t>(kMapSize)) {
            throw ParseFailure({line.number, kMapSize + 1},
                               "grid row has " + std::to_string(decoded.size()) +
                                   " cells; the grid is 32 wide");
        }
        std::vector<GridCell> cells;
        for (const auto& [character, at] : decoded) {
            cells.push_back({character, {line.number, ColumnOf(line.text, row.at + at)}});
        }
        rows_.push_back(std::move(cells));
    }

    std::optional<uint8_t> CodeOf(char32_t character) const {
        const auto defined = legend_.find(character);
        if (defined != legend_.end()) {
            return defined->second;
        }
        for (const LegendEntry& entry : kDefaultLegend) {
            if (entry.character == character) {
                return entry.code;
            }
        }
        return std::nullopt;
    }

    void Finish() {
        const Place versionPlace{versionLine_, 1};
        if (!seenStart_) {
            throw ParseFailure(versionPlace, "the level has no 'start X Y FACING' line");
        }
        if (!seenGrid_) {
            throw ParseFailure(versionPlace, "the level has no 'grid' ... 'end' block");
        }
        for (size_t y = 0; y < rows_.size(); ++y) {
            for (size_t x = 0; x < rows_[y].size(); ++x) {
                const GridCell& cell = rows_[y][x];
                const std::optional<uint8_t> code = CodeOf(cell.character);
                if (!code) {
                    std::string shown;
                    AppendUtf8(shown, cell.character);
                    throw ParseFailure(cell.place, "grid character " + Quoted(shown) +
                                                       " has no legend entry");
                }
                level_.grid[x + y * kMapSize] = *code;
            }
        }
        const int32_t startX = level_.header.startCellX;
        const int32_t startY = level_.header.startCellY;
        const int32_t startCode = level_.grid[static_cast<size_t>(startX + startY * kMapSize)];
        if (IsSolidCell(startCode) != 0) {
            throw ParseFailure(startPlace_, "the start cell (" + std::to_string(startX) + ", " +
                                                std::to_string(startY) + ") holds code " +
                                                std::to_string(startCode) +
                                                ", a wall or closed door: the game would refuse "
                                                "the level");
        }
        const bool fixed = level_.header.version == kMapFileVersionFixed;
        for (const SpriteText& sprite : sprites_) {
            level_.sprites.push_back({StoredPosition(sprite.x, fixed, sprite.xPlace),
                                      StoredPosition(sprite.y, fixed, sprite.yPlace),
                                      sprite.texture, static_cast<int32_t>(sprite.scale), 0, 0});
        }
    }

    static int32_t StoredPosition(int64_t worldUnits, bool fixed, Place place) {
        if (!fixed) {
            return static_cast<int32_t>(worldUnits);
        }
        if (worldUnits < -kFixedPositionLimit || worldUnits >= kFixedPositionLimit) {
            throw ParseFailure(place, "file version 1 holds positions from -32768u to 32767u");
        }
        return static_cast<int32_t>(worldUnits * kFixedOne);
    }

    LevelImage& level_;
    std::vector<Line> lines_;
    int versionLine_ = 1;
    bool seenStart_ = false;
    bool seenCeiling_ = false;
    bool seenFloor_ = false;
    bool seenFileVersion_ = false;
    bool seenGrid_ = false;
    Place startPlace_;
    Place gridPlace_;
    std::map<char32_t, uint8_t> legend_;
    std::vector<SpriteText> sprites_;
    std::vector<std::vector<GridCell>> rows_;
};

std::string FormatPosition(int32_t worldUnits) {
    if (worldUnits % kQuarterCell == 0) {
        return FormatScaledDecimal(worldUnits, kCellFractionBits);
    }
    return std::to_string(worldUnits) + "u";
}

// Characters for the codes outside the default legend, in this order.
std::vector<char32_t> SpareCharacters() {
    std::vector<char32_t> spare;
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        spare.push_back(c);
    }
    for (char32_t c = U'G'; c <= U'Z'; ++c) {
        spare.push_back(c);
    }
    constexpr char32_t kFirstLatin = 0xC0;
    constexpr char32_t kLastLatin = 0x24F;
    for (char32_t c = kFirstLatin; c <= kLastLatin; ++c) {
        spare.push_back(c);
    }
    return spare;
}

}  // namespace

int32_t CompassAngle(std::string_view word) {
    for (const CompassPoint& compass : kCompass) {
        if (compass.word == word) {
            return compass.angle;
        }
    }
    return -1;
}

std::string_view CompassWord(int32_t angle) {
    for (const CompassPoint& compass : kCompass) {
        if (compass.angle == angle) {
            return compass.word;
        }
    }
    return {};
}

bool ParseLevelText(std::string_view text, LevelImage& level, TextError& error) {
    level = NewLevelImage();
    try {
        Parser(level).Parse(text);
    } catch (const ParseFailure& failure) {
        error = {failure.place.line, failure.place.column, failure.message};
        return false;
    }
    return true;
}

std::string FormatLevelText(const LevelImage& level) {
    const MapFileHeader& header = level.header;
    std::string text = std::string(kVersionKeyword) + " " + std::to_string(kLevelTextVersion) + "\n";
    if (header.version == kMapFileVersionFixed) {
        text += "file-version 1\n";
    }
    const int32_t angle = header.startAngle & kAngleMask;
    const std::string facing =
        CompassWord(angle).empty() ? std::to_string(angle) : std::string(CompassWord(angle));
    text += "start " + std::to_string(header.startCellX) + " " + std::to_string(header.startCellY) +
            " " + facing + "\n";
    if (header.ceilingColor != 0) {
        text += "ceiling " + HexColor(header.ceilingColor) + "\n";
    }
    if (header.floorColor != 0) {
        text += "floor " + HexColor(header.floorColor) + "\n";
    }
    char32_t characters[kMaxCellCode + 1] = {};
    for (const LegendEntry& entry : kDefaultLegend) {
        characters[entry.code] = entry.character;
    }
    const std::vector<char32_t> spare = SpareCharacters();
    size_t nextSpare = 0;
    bool used[kMaxCellCode + 1] = {};
    for (uint8_t code : level.grid) {
        used[code] = true;
    }
    for (uint32_t code = 0; code <= kMaxCellCode; ++code) {
        if (used[code] && characters[code] == 0) {
            characters[code] = spare[nextSpare++];
            text += "legend ";
            AppendUtf8(text, characters[code]);
            text += " " + std::to_string(code) + "\n";
        }
    }
    const bool fixed = header.version == kMapFileVersionFixed;
    for (const SpriteRecord& sprite : level.sprites) {
        const int32_t x = fixed ? sprite.x >> kFixedShift : sprite.x;
        const int32_t y = fixed ? sprite.y >> kFixedShift : sprite.y;
        text += "sprite " + FormatPosition(x) + " " + FormatPosition(y) + " texture " +
                std::to_string(sprite.texture);
        if (sprite.scale != 0) {
            text += " scale " + FormatScaledDecimal(sprite.scale, kFixedFractionBits);
        }
        text += "\n";
    }
    text += "grid\n";
    for (int32_t y = 0; y < kMapSize; ++y) {
        for (int32_t x = 0; x < kMapSize; ++x) {
            AppendUtf8(text, characters[level.grid[static_cast<size_t>(x + y * kMapSize)]]);
        }
        text += "\n";
    }
    text += "end\n";
    return text;
}
