// text_lines.h -- text cut into numbered lines of blank-separated tokens, and the UTF-8 the
// text level is written in
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TextToken {
    std::string_view text;
    size_t at;  // byte offset in the line
};

struct TextLine {
    std::string_view text;
    int number;  // 1-based
    std::vector<TextToken> tokens;
};

// Where and why splitting stopped: at more lines or words than any level needs, so that a hostile
// text costs memory in proportion to a level, not to the file. An empty message: not stopped.
struct TextBeyondBounds {
    int line = 0;
    int column = 0;
    std::string message;
};

// The lines of `text` (a leading byte order mark dropped, "\r\n" read as "\n"), each cut at
// spaces and tabs, up to the bounds. The views point into `text`.
std::vector<TextLine> SplitTextLines(std::string_view text, TextBeyondBounds& beyond);

// The 1-based column of byte `at` in `line`, counting characters rather than bytes.
int ColumnOf(std::string_view line, size_t at);

// Decodes UTF-8 into characters and their byte offsets; false for any malformed, overlong or
// surrogate sequence.
bool DecodeUtf8(std::string_view text, std::vector<std::pair<char32_t, size_t>>& characters);

void AppendUtf8(std::string& out, char32_t c);
