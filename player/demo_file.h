// demo_file.h -- the demo format: one text line per frame telling what the key queries returned
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/input.h"

// A demo is a keys file of murvo-shot with two additions:
// - A line whose first character other than a blank is '#' is a comment, not a frame.
// - Besides NAME (the key is down; "pressed since the previous query" is set exactly when the
//   previous frame's line did not hold it down), a key may be written NAME:down, NAME:pressed or
//   NAME:down+pressed for results that rule does not give: NAME:pressed is a key pressed and
//   released between two frames, NAME:down+pressed one released and pressed again between them.
// Line i (counting frames only) holds the keys of frame i, separated by blanks (spaces, tabs, a
// carriage return); names are case-insensitive; frames past the last line hold no key.

// One frame: bit k is bit 15 (down) of the result of key query k (in PollInput's order), bit
// 16 + k its bit 0 (pressed since the previous query). No other bit of a result is kept.
using DemoFrame = uint32_t;
inline constexpr DemoFrame kDemoNoKeys = 0;

// The names of the queried keys, in query order, as the writer spells them.
extern const char* const kDemoKeyNames[kKeyQueryCount];

// The first line of every recorded demo.
inline constexpr char kDemoHeader[] = "# murvo3d demo: one line per frame, the keys held in it\n";

// The longest line FormatDemoLine writes, its newline included.
inline constexpr size_t kDemoLineCapacity = 256;

DemoFrame DemoFrameFromKeys(const KeyQueryRecord& keys);
void KeysFromDemoFrame(DemoFrame frame, KeyQueryRecord& keys);

// Writes the line of `frame`, newline included, in its shortest form given the previous frame;
// returns its length (at most kDemoLineCapacity).
size_t FormatDemoLine(DemoFrame frame, DemoFrame previous, char* line);

// Where and why a demo does not parse: 1-based line and column of the offending word.
struct DemoParseError {
    uint32_t line;
    uint32_t column;
    size_t wordOffset;  // the word in the text
    size_t wordLength;
    const char* reason;
};

// Parses the whole text. With `frames` null it only counts the frames; otherwise it stores at
// most `capacity` of them. `count` is the number of frames in the text.
bool ParseDemoText(const char* text, size_t size, DemoFrame* frames, size_t capacity,
                   size_t& count, DemoParseError& error);
