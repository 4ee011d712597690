// tool_text.h -- user text in the tools' messages, and the whole numbers they read
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most bytes of one piece of user text that a message quotes; the rest is cut off as "...".
inline constexpr size_t kMaxQuotedBytes = 80;
// The most bytes of a whole message line.
inline constexpr size_t kMaxMessageBytes = 1000;

// `text` safe to print in one line: control characters (newline, ESC, BEL, NUL ...) as \n, \r,
// \t or \xNN, and cut after `limit` bytes (at a character boundary) with "..." when longer.
std::string PrintableText(std::string_view text, size_t limit = kMaxQuotedBytes);

// User text in single quotes, as PrintableText shows it.
std::string Quoted(std::string_view text);

// Bytes that need not be text: every byte outside printable ASCII, and '"' and '\', as \xNN.
std::string EscapedBytes(std::string_view bytes);

enum class NumberResult { kOk, kNotANumber, kOutOfRange };

// A whole decimal number: an optional '-' and digits, nothing else; then within [low, high].
NumberResult ParseInteger(std::string_view text, int64_t low, int64_t high, int64_t& value);
