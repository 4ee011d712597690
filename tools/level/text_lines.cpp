// text_lines.cpp -- cuts text into lines and tokens; decodes and encodes UTF-8
#include "tools/level/text_lines.h"

#include <cstdint>

namespace {

constexpr int kMostLines = 65536;
// Counts words over the whole text, not per line, so many short lines and one very long line meet
// the same limit.
constexpr size_t kMostWords = 1000000;

// Appended piece by piece: GCC's restrict warning misfires on a chain of '+' here.
std::string MoreThanALevelNeeds(size_t limit, const char* what) {
    std::string text = "more than ";
    text += std::to_string(limit);
    text += ' ';
    text += what;
    text += ", far more than a level needs";
    return text;
}

// The tokens of `line`; false, with `beyond` set, at the word that takes `words` past the bound.
bool SplitTokens(std::string_view line, int number, size_t& words, std::vector<TextToken>& tokens,
                 TextBeyondBounds& beyond) {
    // Each round skips blanks and then takes one word. `i` only moves forward, so the work grows
    // with the length of the line.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Blanks at the end of a line leave an empty run, which is no token. The line " a  b "
        // gives "a" at byte 1 and "b" at byte 4.
        if (i > start) {
            // `words` belongs to the caller and carries over from line to line. The word that
            // reaches the limit is still kept; the next one stops the split.
            if (++words > kMostWords) {
                beyond = {number, ColumnOf(line, start), MoreThanALevelNeeds(kMostWords, "words")};
                return false;
            }
            tokens.push_back({line.substr(start, i - start), start});
        }
    }
    return true;
}

}  // namespace

// After a stop the lines cut so far are still returned, so the caller must look at
// `beyond.message` to tell a full result from a partial one. `beyond` is not cleared here and
// should be passed in fresh. The line that breaks the word limit is left out.
std::vector<TextLine> SplitTextLines(std::string_view text, TextBeyondBounds& beyond) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<TextLine> lines;
    int number = 0;
    size_t words = 0;
    // Empty lines are kept, so numbers match the source: "a\n\nb" gives three lines. A newline at
    // the very end does not add a fourth.
    while (!text.empty()) {
        if (number == kMostLines) {
            beyond = {number + 1, 1, MoreThanALevelNeeds(kMostLines, "lines")};
            break;
        }
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline `end` is npos, and npos + 1 would wrap to 0, remove nothing and loop
        // forever; the last line therefore takes all that is left.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        std::vector<TextToken> tokens;
        if (!SplitTokens(line, number, words, tokens, beyond)) {
            break;
        }
        lines.push_back({line, number, std::move(tokens)});
    }
    return lines;
}

// An offset past the end of the line gives the column just after its last character.
int ColumnOf(std::string_view line, size_t at) {
    int column = 1;
    for (size_t i = 0; i < at && i < line.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. After a two-byte
        // letter at the start of a line, byte 2 is in column 2.
        if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return column;
}

// Appends to `characters` without clearing it. On failure, the characters decoded before the bad
// sequence stay in it.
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
            // Reached by a continuation byte with no lead before it, and by lead bytes from 0xF8
            // up.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + static_cast<size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: for C3 A9, 0x03 shifted by six with 0x29 added
            // gives 0xE9.
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the smallest value that needs that many bytes. C0 80 decodes
        // to 0, below 0x80, and is refused as overlong.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        characters.push_back({value, i});
        i += static_cast<size_t>(length);
    }
    return true;
}

// Does not check `c`, so the caller must pass a valid code point. 0xC0 takes the two-byte branch
// and becomes C3 80.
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
