// tool_text_test.cpp -- user text in messages stays one short line; whole numbers are read strictly
#include <gtest/gtest.h>

#include <string>

#include "tools/common/tool_text.h"

// Checks the helpers that put user text into tool messages and read numbers from it. PrintableText
// escapes control bytes and cuts long text, Quoted wraps that result in single quotes, and
// EscapedBytes is stricter, turning non-ASCII bytes to hex as well. ParseInteger returns a verdict
// and hands the number back through its last argument. The tests share no state.
TEST(ToolTextTest, ControlCharactersAreEscapedAndANulNeverCutsTheText) {
    struct Case {
        // A std::string, because the row with a NUL inside would end there as a char pointer; that
        // row passes its length, 7, for the same reason.
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"plain name.tmx", "plain name.tmx"},
        {"two\nlines", "two\\nlines"},
        {"\x1b]0;TITLE\a", "\\x1B]0;TITLE\\x07"},
        {std::string("be\0fore", 7), "be\\x00fore"},
        {"tab\tcr\r del\x7f", "tab\\tcr\\r del\\x7F"},
        {"caf\xc3\xa9 \xe2\x96\xa0", "caf\xc3\xa9 \xe2\x96\xa0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.shown);
    }
    EXPECT_EQ(Quoted("a\nb"), "'a\\nb'");
}

// Terminals obey the C1 controls too: 0x9B alone is a CSI. A byte of 0x80-0x9F inside a valid
// UTF-8 character is part of that character, unless the character is itself a C1 control.
TEST(ToolTextTest, C1ControlsAreEscapedWhereTheyAreNotPartOfAValidCharacter) {
    struct Case {
        std::string text;
        const char* shown;
    };
    // Where a literal is split, as in "\x9b" "31m", the split stops the hex escape from swallowing
    // the digits after it. C5 80 stays whole as one character, while the cut-off E2 82 keeps E2
    // and has its stray 82 escaped.
    const Case cases[] = {
        {"a\x9b" "31m", "a\\x9B31m"},
        {"\x80\x9f\xa0", "\\x80\\x9F\xa0"},
        {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},
        {"\xc2\x85", "\\xC2\\x85"},
        {"\xc2\xa0 \xe2\x82\xac \xc5\x80 \xf0\x9f\x98\x80",
         "\xc2\xa0 \xe2\x82\xac \xc5\x80 \xf0\x9f\x98\x80"},
        {"\xe2\x82", "\xe2\\x82"},
        {"\xc0\x9b", "\xc0\\x9B"},
        {"\xed\xa0\x80", "\xed\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.shown) << EscapedBytes(c.text);
    }
}

TEST(ToolTextTest, LongTextIsCutAtACharacterBoundary) {
    const std::string word(60u * 1024u * 1024u, 'x');
    const std::string shown = Quoted(word);
    // The limit counts the text alone: quotes and dots come on top, so the result has
    // kMaxQuotedBytes + 5 bytes.
    EXPECT_EQ(shown, "'" + std::string(kMaxQuotedBytes, 'x') + "...'");
    // A two-byte character that the limit would split is left out whole.
    const std::string accents = std::string(kMaxQuotedBytes - 1, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(PrintableText(accents), std::string(kMaxQuotedBytes - 1, 'a') + "...");
    // Text of exactly the limit is not cut and gets no dots.
    EXPECT_EQ(PrintableText(std::string(kMaxQuotedBytes, 'y')), std::string(kMaxQuotedBytes, 'y'));
}

TEST(ToolTextTest, BytesOutsidePrintableAsciiAreShownAsHex) {
    EXPECT_EQ(EscapedBytes(std::string("MU\0\xff", 4)), "MU\\x00\\xFF");
    // Quote and backslash are printable, yet become hex, so the result stays unambiguous inside
    // double quotes.
    EXPECT_EQ(EscapedBytes("a\"b\\c"), "a\\x22b\\x5Cc");
}

TEST(ToolTextTest, WholeNumbersAreDigitsWithAnOptionalMinusWithinTheirRange) {
    struct Case {
        const char* text;
        int64_t low;
        int64_t high;
        NumberResult result;
        int64_t value;
    };
    // A number too big for int64_t, such as 9223372036854775808, counts as out of range and not as
    // malformed.
    const Case cases[] = {
        {"0", 0, 10, NumberResult::kOk, 0},
        {"10", 0, 10, NumberResult::kOk, 10},
        {"-7", -10, 10, NumberResult::kOk, -7},
        {"4294967295", 0, 4294967295, NumberResult::kOk, 4294967295},
        {"-9223372036854775808", INT64_MIN, 0, NumberResult::kOk, INT64_MIN},
        {"11", 0, 10, NumberResult::kOutOfRange, 0},
        {"-1", 0, 10, NumberResult::kOutOfRange, 0},
        {"9223372036854775808", 0, INT64_MAX, NumberResult::kOutOfRange, 0},
        {"99999999999999999999999999", 0, INT64_MAX, NumberResult::kOutOfRange, 0},
        {"", 0, 10, NumberResult::kNotANumber, 0},
        {"-", 0, 10, NumberResult::kNotANumber, 0},
        {"+5", 0, 10, NumberResult::kNotANumber, 0},
        {" 5", 0, 10, NumberResult::kNotANumber, 0},
        {"5x", 0, 10, NumberResult::kNotANumber, 0},
        {"3.0", 0, 10, NumberResult::kNotANumber, 0},
    };
    for (const Case& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(ParseInteger(c.text, c.low, c.high, value), c.result) << c.text;
        // What ParseInteger leaves in value after a failure is not checked; the zeros in those
        // rows are fillers.
        if (c.result == NumberResult::kOk) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
