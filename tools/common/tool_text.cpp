// tool_text.cpp -- bytes shown as text; whole numbers read strictly
#include "tools/common/tool_text.h"

#include <cstdio>

namespace {

// Shows raw bytes as printable ASCII, with AppendHex spelling each one that EscapedBytes does not
// copy, and separately turns strict decimal text into a range-checked integer.
void AppendHex(std::string& out, unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::string EscapedBytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out += c;
        } else {
            AppendHex(out, byte);
        }
    }
    return out;
}

NumberResult ParseInteger(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == sign) {
        return NumberResult::kNotANumber;
    }
    // Digits are summed with a bound, so no text can overflow the sum.
    constexpr uint64_t kBound = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    bool tooLarge = false;
    for (size_t i = sign; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return NumberResult::kNotANumber;
        }
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        // Holds magnitude at 2^63 or below without overflow: after 922337203685477580, a digit 8
        // reaches exactly 2^63, while a 9 sets tooLarge.
        if (magnitude > (kBound - digit) / 10) {
            // The scan goes on, so a later letter still makes the text kNotANumber, not
            // kOutOfRange.
            tooLarge = true;
        } else if (!tooLarge) {
            magnitude = magnitude * 10 + digit;
        }
    }
    // 2^63 itself is allowed only with a minus sign, as the lowest int64_t.
    if (tooLarge || (sign == 0 && magnitude == kBound)) {
        return NumberResult::kOutOfRange;
    }
    // Negated as unsigned, because 2^63 has no positive int64_t to negate.
    const int64_t parsed = sign != 0 ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (parsed < low || parsed > high) {
        return NumberResult::kOutOfRange;
    }
    value = parsed;
    return NumberResult::kOk;
}
