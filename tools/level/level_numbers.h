// level_numbers.h -- the numbers of the text level: whole numbers, exact fixed-point decimals and
// colours, read and written without rounding surprises
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A decimal number [-]digits[.digits] times 2^bits, rounded to the nearest whole number (halves
// away from zero), computed exactly in integers.
std::optional<int64_t> ParseScaledDecimal(std::string_view text, int bits);

// value / 2^bits as the shortest decimal that ParseScaledDecimal reads back to value (0.6 for
// 39322 / 2^16, not 0.600006103515625), with no trailing zeros.
std::string FormatScaledDecimal(int64_t value, int bits);

// "#RRGGBB", or "#AARRGGBB" when the top byte is set.
std::string HexColor(uint32_t color);
