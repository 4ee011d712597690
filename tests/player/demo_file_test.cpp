// demo_file_test.cpp -- the demo lines: what each word means, the shortest line written, errors
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/demo_file.h"

namespace {

// Frame bits: key k down is bit k, pressed is bit 16 + k (W 0, Up 1, ..., M 11, Esc 12).
constexpr DemoFrame kWDown = 1u << 0;
constexpr DemoFrame kWPressed = 1u << 16;
constexpr DemoFrame kUpDown = 1u << 1;
constexpr DemoFrame kUpPressed = 1u << 17;
constexpr DemoFrame kShiftDown = 1u << 10;
constexpr DemoFrame kShiftPressed = 1u << 26;
constexpr DemoFrame kMPressed = 1u << 27;
constexpr DemoFrame kEscDown = 1u << 12;
constexpr DemoFrame kEscPressed = 1u << 28;

std::vector<DemoFrame> Parse(const std::string& text) {
    size_t count = 0;
    DemoParseError error{};
    EXPECT_TRUE(ParseDemoText(text.data(), text.size(), nullptr, 0, count, error))
        << "line " << error.line << ": " << error.reason;
    std::vector<DemoFrame> frames(count);
    EXPECT_TRUE(ParseDemoText(text.data(), text.size(), frames.data(), count, count, error));
    return frames;
}

std::string Line(DemoFrame frame, DemoFrame previous) {
    char line[kDemoLineCapacity];
    return std::string(line, FormatDemoLine(frame, previous, line));
}

}  // namespace

TEST(DemoFile, WordsGiveTheTwoBitsOfEachKeyQuery) {
    struct Case {
        std::string text;
        std::vector<DemoFrame> frames;
    };
    const std::vector<Case> cases = {
        // A key held is pressed in the first frame that holds it, not in the next ones.
        {"W\nW\n\nw\n", {kWDown | kWPressed, kWDown, 0, kWDown | kWPressed}},
        {"up SHIFT\n", {kUpDown | kUpPressed | kShiftDown | kShiftPressed}},
        // A tap between two frames, a release and press between two frames, a press not seen.
        {"M:pressed\n", {kMPressed}},
        {"W\nW:down+pressed\n", {kWDown | kWPressed, kWDown | kWPressed}},
        {"W:DOWN\n", {kWDown}},
        // Comments are not frames; blanks of every kind separate; the last line needs no newline.
        {"# a demo\n  # indented\nEsc\r\n\tW  Up \n", {kEscDown | kEscPressed,
                                                      kWDown | kWPressed | kUpDown | kUpPressed}},
        {"\n\nEsc", {0, 0, kEscDown | kEscPressed}},
        // The same key twice the same way is one key.
        {"W w\n", {kWDown | kWPressed}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), c.frames) << c.text;
    }
}

TEST(DemoFile, LinesAreWrittenInTheirShortestForm) {
    struct Case {
        DemoFrame frame;
        DemoFrame previous;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, 0, "\n"},
        {kWDown | kWPressed, 0, "W\n"},
        {kWDown, kWDown, "W\n"},
        {kWDown, 0, "W:down\n"},
        {kWDown | kWPressed, kWDown, "W:down+pressed\n"},
        {kMPressed, 0, "M:pressed\n"},
        {kWDown | kWPressed | kUpDown | kUpPressed | kEscDown | kEscPressed, 0, "W Up Esc\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.frame, c.previous), c.line) << c.frame;
    }
}

// Every one of the 2^26 frames would be too many; each key's four states after each of its own
// four previous states, with all other keys in a fixed mix, make every line form appear.
TEST(DemoFile, WrittenLinesParseBackToTheSameFrames) {
    std::string text = kDemoHeader;
    std::vector<DemoFrame> frames;
    DemoFrame previous = 0;
    for (uint32_t step = 0; step < 64; ++step) {
        DemoFrame frame = 0;
        for (int32_t k = 0; k < kKeyQueryCount; ++k) {
            const uint32_t state = (step >> ((k % 3) * 2)) & 3u;
            frame |= ((state & 1u) << k) | ((state >> 1) << (16 + k));
        }
        text += Line(frame, previous);
        frames.push_back(frame);
        previous = frame;
    }
    EXPECT_EQ(Parse(text), frames);
}

TEST(DemoFile, ErrorsNameTheLineTheColumnAndTheWord) {
    struct Case {
        std::string text;
        uint32_t line;
        uint32_t column;
        std::string word;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"W\nW Jump\n", 2, 3, "Jump", "unknown key"},
        {"# note\n\n  w:held\n", 3, 3, "w:held", "unknown key"},
        {"W:pressed W\n", 1, 11, "W", "key written twice in different states"},
        {":down\n", 1, 1, ":down", "unknown key"},
        {"#\nEscape\n", 2, 1, "Escape", "unknown key"},
    };
    for (const Case& c : cases) {
        size_t count = 0;
        DemoParseError error{};
        ASSERT_FALSE(ParseDemoText(c.text.data(), c.text.size(), nullptr, 0, count, error))
            << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_EQ(c.text.substr(error.wordOffset, error.wordLength), c.word) << c.text;
        EXPECT_EQ(std::string(error.reason), c.reason) << c.text;
    }
}

TEST(DemoFile, KeyResultsKeepBitsFifteenAndZeroOnly) {
    KeyQueryRecord keys{};
    keys.results[0] = static_cast<SHORT>(0x8001);  // W down and pressed
    keys.results[11] = 0x0001;                     // M tapped
    keys.results[12] = 0x4000;                     // a bit nobody reads
    EXPECT_EQ(DemoFrameFromKeys(keys), kWDown | kWPressed | kMPressed);
    KeyQueryRecord back{};
    KeysFromDemoFrame(kWDown | kWPressed | kMPressed, back);
    EXPECT_EQ(static_cast<uint16_t>(back.results[0]), 0x8001u);
    EXPECT_EQ(back.results[11], 0x0001);
    EXPECT_EQ(back.results[12], 0);
}
