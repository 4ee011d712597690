// tool_text.h -- user text in the tools' messages (the engine's PrintableText and Quoted), bytes, numbers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/printable_text.h"

// Bytes that need not be text: every byte outside printable ASCII, and '"' and '\', as \xNN.
std::string EscapedBytes(std::string_view bytes);

enum class NumberResult { kOk, kNotANumber, kOutOfRange };

// A whole decimal number: an optional '-' and digits, nothing else; then within [low, high].
NumberResult ParseInteger(std::string_view text, int64_t low, int64_t high, int64_t& value);
