// printable_text.h -- user text made safe for a one-line message: control characters escaped, cut
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of one piece of user text that a message quotes; the rest is cut off as "...".
inline constexpr size_t kMaxQuotedBytes = 80;
// The most bytes of a whole message line.
inline constexpr size_t kMaxMessageBytes = 1000;

// The most WritePrintable writes for a limit of `limit` bytes: every byte as \xNN, the cut mark
// and the terminating zero.
constexpr size_t PrintableCapacity(size_t limit) {
    return 4 * limit + 4;
}

// `text` safe to print in one line, into `out` (PrintableCapacity(limit) bytes), zero-terminated;
// returns its length. Control characters (newline, ESC, BEL, NUL ...) become \n, \r, \t or \xNN,
// and so do the C1 controls (0x80-0x9F), which terminals also obey: a byte of that range that is
// not part of a valid UTF-8 character, and the characters U+0080-U+009F, byte by byte. Text
// longer than `limit` bytes is cut at a character boundary and ends in "...". Allocates nothing.
size_t WritePrintable(std::string_view text, size_t limit, char* out);

// The same, as a string.
std::string PrintableText(std::string_view text, size_t limit = kMaxQuotedBytes);

// User text in single quotes, as PrintableText shows it.
std::string Quoted(std::string_view text);
