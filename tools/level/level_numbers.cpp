// level_numbers.cpp -- exact decimal reading and writing of whole and fixed-point numbers
#include "tools/level/level_numbers.h"

#include <limits>

#include "tools/common/tool_text.h"

namespace {

constexpr int kMaxFractionDigits = 16;

// Signs, spaces and empty text fail here, so a second minus sign left after ParseScaledDecimal
// strips the first is refused.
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

uint64_t PowerOf(uint64_t base, int exponent) {
    uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= base;
    }
    return value;
}

// The value of at most 18 decimal digits, which no int64_t can overflow.
uint64_t DigitsValue(std::string_view digits) {
    // The result of ParseInteger is not looked at, because the callers pass digits that were
    // already checked or came from to_string.
    int64_t value = 0;
    ParseInteger(digits, 0, std::numeric_limits<int64_t>::max(), value);
    return static_cast<uint64_t>(value);
}

}  // namespace

// For "0.6" and 16 bits: the numerator is 6 << 15 = 196608 and the denominator 5, and (393216 + 5)
// / 10 gives 39322.
std::optional<int64_t> ParseScaledDecimal(std::string_view text, int bits) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Twelve digits stay below 2^40, so with 16 bits the shifted whole part stays below 2^56 and
    // fits an int64_t.
    constexpr size_t kMaxWholeDigits = 12;
    // ".5" and "5" pass; "5.", "-" and empty text do not. In "1.2.3" the second point falls into
    // the fraction and fails the digit test.
    if (whole.size() > kMaxWholeDigits || fraction.size() > kMaxFractionDigits ||
        (whole.empty() && fraction.empty()) || (!whole.empty() && !IsDigits(whole)) ||
        (!fraction.empty() && !IsDigits(fraction)) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    const uint64_t wholeValue = whole.empty() ? 0 : DigitsValue(whole);
    const uint64_t fractionValue = fraction.empty() ? 0 : DigitsValue(fraction);
    const int digits = static_cast<int>(fraction.size());
    // fraction / 10^digits * 2^bits = fraction * 2^(bits - digits) / 5^digits.
    uint64_t numerator = fractionValue;
    uint64_t denominator = PowerOf(5, digits);
    // The power of two goes to whichever side keeps the shift count from being negative.
    if (bits >= digits) {
        numerator <<= (bits - digits);
    } else {
        denominator <<= (digits - bits);
    }
    // Adding half the denominator rounds to nearest. The result can reach 2^bits, as for 0.9999999
    // with 16 bits, and the addition below then carries it into the whole part.
    const uint64_t scaledFraction = (numerator * 2 + denominator) / (denominator * 2);
    const uint64_t magnitude = (wholeValue << bits) + scaledFraction;
    const int64_t value = static_cast<int64_t>(magnitude);
    // The sign comes back after rounding, which is what takes halves away from zero: "-0.5" with 0
    // bits is -1.
    return negative ? -value : value;
}

std::string FormatScaledDecimal(int64_t value, int bits) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude has no
    // signed form.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string sign = negative ? "-" : "";
    const uint64_t whole = magnitude >> bits;
    const uint64_t fraction = magnitude & ((uint64_t{1} << bits) - 1);
    // The exact fraction digits: fraction / 2^bits = fraction * 5^bits / 10^bits.
    std::string exact = std::to_string(fraction * PowerOf(5, bits));
    // Restores leading zeros: with 16 bits a fraction of 1 gives 152587890625, padded to
    // 0000152587890625.
    exact.insert(0, static_cast<size_t>(bits) - exact.size(), '0');
    // The shortest first: the exact digits cut to `length`, or one unit of the last digit above,
    // whichever is nearer; the first that reads back to the value is written.
    for (size_t length = 0; length <= exact.size(); ++length) {
        const uint64_t cut = length == 0 ? 0 : DigitsValue(exact.substr(0, length));
        const bool roundUp = length < exact.size() && exact[length] >= '5';
        uint64_t digits = roundUp ? cut + 1 : cut;
        uint64_t wholePart = whole;
        // Rounding up can overflow the cut digits: 0.96 at length 1 goes from 9 to 10, which
        // becomes one more whole and no fraction.
        if (digits == PowerOf(10, static_cast<int>(length))) {
            digits = 0;
            ++wholePart;
        }
        std::string text = std::to_string(wholePart);
        std::string fractionText = length == 0 ? "" : std::to_string(digits);
        fractionText.insert(0, length - fractionText.size(), '0');
        while (!fractionText.empty() && fractionText.back() == '0') {
            fractionText.pop_back();
        }
        if (!fractionText.empty()) {
            text += "." + fractionText;
        }
        if (ParseScaledDecimal(text, bits) == static_cast<int64_t>(magnitude)) {
            return magnitude == 0 ? text : sign + text;
        }
    }
    // Reached when no try reads back, as with a whole part of more than 12 digits, which
    // ParseScaledDecimal refuses at every length.
    return sign + std::to_string(whole) + "." + exact;
}

std::string HexColor(uint32_t color) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const int width = (color >> 24) != 0 ? 8 : 6;
    std::string text = "#";
    // Starts at the top digit, shift 20 or 28, so leading zeros are kept: 0x0000FF60 is "#00FF60".
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) {
        text += kDigits[(color >> shift) & 0xF];
    }
    return text;
}
