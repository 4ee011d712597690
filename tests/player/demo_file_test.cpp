// demo_file_test.cpp -- the demo lines: what each word means, the shortest line written, errors
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/demo_file.h"

namespace {

constexpr uint32_t kForward = 1u << kActionForward;
constexpr uint32_t kBack = 1u << kActionBack;
constexpr uint32_t kUse = 1u << kActionUse;
constexpr uint32_t kRun = 1u << kActionRun;
constexpr uint32_t kMinimap = 1u << kActionMinimap;
constexpr uint32_t kMinimapPressed = kDemoMinimapPressedBit;
constexpr uint32_t kExit = 1u << kActionExit;

DemoFrame Held(uint32_t actions, int32_t turn = 0) {
    return DemoFrame{actions, turn};
}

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

void PrintTo(const DemoFrame& frame, std::ostream* out) {
    *out << "{0x" << std::hex << frame.actions << std::dec << ", turn " << frame.turn << "}";
}

TEST(DemoFile, WordsGiveWhatThePlayerAskedFor) {
    struct Case {
        std::string text;
        std::vector<DemoFrame> frames;
    };
    const std::vector<Case> cases = {
        {"W\nW\n\nw\n", {Held(kForward), Held(kForward), Held(0), Held(kForward)}},
        // Both keys of an action ask for the same.
        {"up SHIFT\n", {Held(kForward | kRun)}},
        {"S Down Space E\n", {Held(kBack | kUse)}},
        // The minimap keeps its press: first frame of a hold, a tap between two frames, a
        // release and press between two frames, a hold without a press.
        {"M\nM\n", {Held(kMinimap | kMinimapPressed), Held(kMinimap)}},
        {"M:pressed\n", {Held(kMinimapPressed)}},
        {"M\nM:down+pressed\n", {Held(kMinimap | kMinimapPressed), Held(kMinimap | kMinimapPressed)}},
        {"M:DOWN\n", {Held(kMinimap)}},
        // Other keys' presses change nothing at this level.
        {"W:pressed\nW:down+pressed\n", {Held(0), Held(kForward)}},
        // Comments are not frames; blanks of every kind separate; the last line needs no newline.
        {"# a demo\n  # indented\nEsc\r\n\tW  Up \n", {Held(kExit), Held(kForward)}},
        {"\n\nEsc", {Held(0), Held(0), Held(kExit)}},
        // The same key twice the same way is one key.
        {"W w\n", {Held(kForward)}},
        // Turns, either way, with keys or alone.
        {"Turn:5\nW turn:-12\nTURN:+3\nTurn:0\n",
         {Held(0, 5), Held(kForward, -12), Held(0, 3), Held(0)}},
        {"Turn:2147483647\nTurn:-2147483648\n", {Held(0, INT32_MAX), Held(0, INT32_MIN)}},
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
        {Held(0), Held(0), "\n"},
        {Held(kForward), Held(0), "W\n"},
        {Held(kForward), Held(kForward), "W\n"},
        {Held(kMinimap | kMinimapPressed), Held(0), "M\n"},
        {Held(kMinimap), Held(kMinimap), "M\n"},
        {Held(kMinimap), Held(0), "M:down\n"},
        {Held(kMinimap | kMinimapPressed), Held(kMinimap), "M:down+pressed\n"},
        {Held(kMinimapPressed), Held(0), "M:pressed\n"},
        {Held(kForward | kBack | kUse | kRun | kExit), Held(0), "W S E Shift Esc\n"},
        {Held(0, -7), Held(0), "Turn:-7\n"},
        {Held(kForward, INT32_MIN), Held(0), "W Turn:-2147483648\n"},
        {Held(0, 40), Held(0, 40), "Turn:40\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.frame, c.previous), c.line);
    }
}

// Every one of the 2^11 action sets after each other one would be too many; each action's
// states after each of its own previous states, with the others in a fixed mix, make every
// line form appear.
TEST(DemoFile, WrittenLinesParseBackToTheSameFrames) {
    std::string text = kDemoHeader;
    std::vector<DemoFrame> frames;
    DemoFrame previous = kDemoNoKeys;
    for (uint32_t step = 0; step < 64; ++step) {
        DemoFrame frame{0, static_cast<int32_t>(step * 37u) - 1000};
        for (int32_t action = 0; action < kInputActionCount; ++action) {
            frame.actions |= ((step >> ((action % 3) * 2)) & 1u) << action;
        }
        frame.actions |= ((step >> 3) & 1u) != 0 ? kMinimapPressed : 0u;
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
        {"Turn\n", 1, 1, "Turn", "unknown key"},
        {"W Turn:\n", 1, 3, "Turn:", "turn is not a whole number of 32 bits"},
        {"Turn:1.5\n", 1, 1, "Turn:1.5", "turn is not a whole number of 32 bits"},
        {"Turn:2147483648\n", 1, 1, "Turn:2147483648", "turn is not a whole number of 32 bits"},
        {"Turn:-99999999999\n", 1, 1, "Turn:-99999999999",
         "turn is not a whole number of 32 bits"},
        {"Turn:+-1\n", 1, 1, "Turn:+-1", "turn is not a whole number of 32 bits"},
        {"Turn:1 Turn:1\n", 1, 8, "Turn:1", "turn written twice"},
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

TEST(DemoFile, FramesCarryTheInputRecordAndNothingOfAnotherWindow) {
    PlayerInputRecord input{};
    input.focused = 1;
    input.held[kActionForward] = 1;
    input.held[kActionMinimap] = 1;
    input.minimapPressed = 1;
    input.turn = -33;
    const DemoFrame frame = DemoFrameFromInput(input);
    EXPECT_EQ(frame, Held(kForward | kMinimap | kMinimapPressed, -33));
    PlayerInputRecord back{};
    InputFromDemoFrame(frame, back);
    EXPECT_EQ(std::memcmp(&back, &input, sizeof input), 0);

    input.focused = 0;
    EXPECT_EQ(DemoFrameFromInput(input), kDemoNoKeys);
}
